// Audio clips: the kind by magic, our WAV reader over its encodings, and an Ogg Vorbis clip encoded here.
#include <gtest/gtest.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "decoding/audio_decoder.h"
#include "decoding/ogg/vorbis.h"
#include "support/assert_ok.h"

namespace kestrodyn::decoding {
namespace {

// Writes the low n bytes of v, least significant first, as WAV fields are stored.
void Put(std::vector<uint8_t>& b, uint64_t v, int n) {
  for (int i = 0; i < n; i++) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Copies exactly four characters, so a shorter tag needs padding, as in "fmt " with its space.
void Put(std::vector<uint8_t>& b, const char* s) {
  for (int i = 0; i < 4; i++) b.push_back(static_cast<uint8_t>(s[i]));
}

// Describes a WAV file to be built; the defaults make a valid header, so each case names only the
// fields it changes.
struct Wav {
  int tag = 1, channels = 2, rate = 22050, bits = 16;
  std::vector<uint8_t> data = {};
  int64_t claimed = -1;  // the data chunk's length word; -1: the real one
  bool extraChunk = false;
  std::vector<uint8_t> Bytes() const {
    std::vector<uint8_t> b;
    // The headers take 44 bytes, or 56 with the extra chunk, so one allocation is enough.
    b.reserve(64 + data.size());
    Put(b, "RIFF");
    // The RIFF size stays 0 in each file, and the clips below still open, so the reader must not
    // rely on it.
    Put(b, 0, 4);
    Put(b, "WAVE");
    if (extraChunk) {
      Put(b, "LIST");
      // The chunk states 3 bytes but occupies 4, because RIFF pads chunks to an even length. A
      // reader that skipped only 3 would miss the format chunk.
      Put(b, 3, 4);
      b.insert(b.end(), {1, 2, 3, 0});
    }
    Put(b, "fmt ");
    Put(b, 16, 4);
    Put(b, static_cast<uint64_t>(tag), 2);
    Put(b, static_cast<uint64_t>(channels), 2);
    Put(b, static_cast<uint64_t>(rate), 4);
    // Bytes per second, then bytes per frame: 88200 and 4 for the defaults.
    Put(b, static_cast<uint64_t>(rate * channels * bits / 8), 4);
    Put(b, static_cast<uint64_t>(channels * bits / 8), 2);
    Put(b, static_cast<uint64_t>(bits), 2);
    Put(b, "data");
    Put(b, static_cast<uint64_t>(claimed >= 0 ? claimed : static_cast<int64_t>(data.size())), 4);
    b.insert(b.end(), data.begin(), data.end());
    return b;
  }
};

TEST(NewAudio, KindsAndRefusals) {
  EXPECT_EQ(NewAudio(std::vector<uint8_t>{'R', 'I', 'F'}).Err().Text(), "File is corrupt");
  EXPECT_EQ(NewAudio(std::vector<uint8_t>{'I', 'D', '3', 4, 0, 0, 0}).Err().Text(),
            "Unsupported audio type (unrecognized magic ID3\x04)");
  // The size is checked before the magic, or this input would be reported as an unsupported type.
  EXPECT_EQ(NewAudio(std::vector<uint8_t>(kMaxInput + 1, 'R')).Err().Text(), "File is too large");
  // The right magic is not enough; the stream behind it must open too.
  EXPECT_EQ(NewAudio(std::vector<uint8_t>{'O', 'g', 'g', 'S', 1, 2, 3}).Ok(), false);
}

TEST(Wav, EncodingsAndHeaders) {
  struct Case {
    const char* name;
    Wav wav;
    std::vector<float> want = {};
    // When set, NewAudio itself must fail with this text and the samples are not looked at.
    const char* err = nullptr;
  };
  // The four bytes of an IEEE float, lowest first; memcpy reads the bits without breaking aliasing
  // rules.
  auto f32 = [](float v) {
    uint32_t u;
    std::memcpy(&u, &v, 4);
    return std::vector<uint8_t>{static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
                                static_cast<uint8_t>(u >> 24)};
  };
  // 8-bit samples are unsigned around 128, so 192 is 64 / 128 = 0.5. Wider integers are signed and
  // divided by their full range: 0x400000 / 2^23 = 0.5. In the cut case the header claims 1000
  // bytes but 5 exist; a frame takes 4, so one frame is kept and the odd byte is dropped.
  const Case cases[] = {
      {.name = "8-bit", .wav = {.channels = 1, .bits = 8, .data = {0, 128, 255}}, .want = {-1, 0, 127.0f / 128}},
      {.name = "16-bit", .wav = {.data = {0x00, 0x80, 0xFF, 0x7F}}, .want = {-1, 32767.0f / 32768}},
      {.name = "24-bit", .wav = {.channels = 1, .bits = 24, .data = {0, 0, 0x80, 0, 0, 0x40}}, .want = {-1, 0.5f}},
      {.name = "32-bit", .wav = {.channels = 1, .bits = 32, .data = {0, 0, 0, 0xC0}}, .want = {-0.5f}},
      {.name = "float", .wav = {.tag = 3, .channels = 1, .bits = 32, .data = f32(0.25f)}, .want = {0.25f}},
      {.name = "other chunks first", .wav = {.channels = 1, .bits = 8, .data = {192}, .extraChunk = true},
       .want = {0.5f}},
      {.name = "data cut to whole frames", .wav = {.data = {0, 0x40, 0, 0x40, 1}, .claimed = 1000},
       .want = {0.5f, 0.5f}},
      {.name = "0 channels", .wav = {.channels = 0, .data = {0, 0}}, .err = "File is corrupt"},
      {.name = "rate 0", .wav = {.rate = 0, .data = {0, 0, 0, 0}}, .err = "File is corrupt"},
      {.name = "12-bit", .wav = {.bits = 12, .data = {0, 0}}, .err = "Unsupported WAV encoding"},
  };
  for (const Case& c : cases) {
    auto clip = NewAudio(c.wav.Bytes());
    if (c.err) {
      EXPECT_EQ(clip.Err().Text(), c.err) << c.name;
      continue;
    }
    ASSERT_OK(clip) << c.name;
    Error err;
    EXPECT_EQ((*clip)->Samples(err), c.want) << c.name;
    EXPECT_OK(err) << c.name;
  }
  std::vector<uint8_t> noData = Wav{}.Bytes();
  // 12 bytes of RIFF header and 24 of format chunk remain, so there is no data chunk at all.
  noData.resize(36);
  EXPECT_EQ(NewAudio(noData).Err().Text(), "File is corrupt");
}

TEST(Wav, HostileHeadersNeverReadOutside) {
  // Integer samples only, so every value read stays in -1..1.
  Wav w{.channels = 2, .rate = 8000, .bits = 16, .extraChunk = true};
  w.data.assign(64, 0x11);
  const std::vector<uint8_t> good = w.Bytes();
  // A fixed seed makes each run try the same inputs, so a failure can be repeated.
  uint32_t seed = 12345;
  auto next = [&] { return seed = seed * 1103515245 + 12345; };
  for (int round = 0; round < 3000; round++) {
    std::vector<uint8_t> b = good;
    // The first four bytes are never altered, which keeps the magic and sends each input to the
    // WAV reader. The new value comes from the higher bits, as the low bits of such a generator
    // repeat quickly.
    for (int k = 0; k < 4; k++) b[4 + next() % (b.size() - 4)] = static_cast<uint8_t>(next() >> 16);
    // The new length is between 4 and the full size, so the input is cut at a random point but
    // never grows.
    b.resize(4 + next() % (b.size() - 3));
    auto clip = NewAudio(b);
    // Refusing a damaged file is a valid outcome; the checks below concern those that still open.
    if (!clip.Ok()) continue;
    Error err;
    const std::vector<float> s = (*clip)->Samples(err);
    // A sample takes at least one byte, so more values than bytes would mean reading outside.
    ASSERT_LE(s.size(), b.size()) << "no value from beyond the bytes";
    // The comparison is false for NaN, so that is caught as well.
    for (float x : s) ASSERT_TRUE(x >= -1 && x <= 1) << "integer samples stay in range";
  }
}

TEST(Wav, OneSecondOfStereo) {
  Wav w{.channels = 2, .rate = 22050, .bits = 16};
  // 22050 frames of 2 channels at 2 bytes are 88200 bytes, which decode to 44100 interleaved
  // values.
  w.data.assign(44100 * 2, 0);
  auto clip = NewAudio(w.Bytes());
  ASSERT_OK(clip);
  EXPECT_EQ((*clip)->Channels(), 2);
  EXPECT_EQ((*clip)->SampleRate(), 22050);
  EXPECT_EQ((*clip)->Length(), std::chrono::seconds(1));
  Error err;
  EXPECT_EQ((*clip)->Samples(err).size(), 44100u);
}

// Encodes frames of a 440 Hz sine in every channel with libvorbis.
std::vector<uint8_t> EncodeOgg(int channels, int rate, int frames) {
  vorbis_info vi;
  vorbis_info_init(&vi);
  // EXPECT rather than ASSERT, because ASSERT returns without a value and this function must
  // return the bytes.
  EXPECT_EQ(vorbis_encode_init_vbr(&vi, channels, rate, 0.4f), 0);
  vorbis_comment vc;
  vorbis_comment_init(&vc);
  vorbis_dsp_state vd;
  vorbis_analysis_init(&vd, &vi);
  vorbis_block vb;
  vorbis_block_init(&vd, &vb);
  ogg_stream_state os;
  // The serial number is fixed at 7, so both links of a chained file made below carry the same
  // one.
  ogg_stream_init(&os, 7);
  std::vector<uint8_t> out;
  auto page = [&](ogg_page& og) {
    out.insert(out.end(), og.header, og.header + og.header_len);
    out.insert(out.end(), og.body, og.body + og.body_len);
  };
  ogg_packet h, hc, hcode;
  // The three header packets must precede the audio. The flush after them ends the page, so that
  // audio starts on a fresh one as Vorbis in Ogg requires.
  vorbis_analysis_headerout(&vd, &vc, &h, &hc, &hcode);
  ogg_stream_packetin(&os, &h);
  ogg_stream_packetin(&os, &hc);
  ogg_stream_packetin(&os, &hcode);
  ogg_page og;
  while (ogg_stream_flush(&os, &og) != 0) page(og);
  // Runs one pass beyond the last sample, because the encoder must be told that the input has
  // ended. For 22050 frames there are 21 full blocks, one of 546, and then a pass with n = 0,
  // which adds 1 to done and ends the loop.
  for (int done = 0; done <= frames;) {
    const int n = std::min(1024, frames - done);
    if (n > 0) {
      float** buf = vorbis_analysis_buffer(&vd, n);
      for (int i = 0; i < n; i++)
        for (int c = 0; c < channels; c++)
          buf[c][i] = 0.5f * static_cast<float>(std::sin(2 * M_PI * 440 * (done + i) / rate));
    }
    // A count of 0 marks the end of the stream and lets the encoder release its last blocks.
    vorbis_analysis_wrote(&vd, n);
    done += n > 0 ? n : 1;
    // One write can complete several blocks or none, so they are drained until the encoder wants
    // more input.
    while (vorbis_analysis_blockout(&vd, &vb) == 1) {
      vorbis_analysis(&vb, nullptr);
      vorbis_bitrate_addblock(&vb);
      ogg_packet op;
      while (vorbis_bitrate_flushpacket(&vd, &op) != 0) {
        ogg_stream_packetin(&os, &op);
        while (ogg_stream_pageout(&os, &og) != 0) page(og);
      }
    }
  }
  while (ogg_stream_flush(&os, &og) != 0) page(og);
  // Cleared in reverse order of setup, since the block refers to the encoder state and that state
  // to vi, which goes last.
  ogg_stream_clear(&os);
  vorbis_block_clear(&vb);
  vorbis_dsp_clear(&vd);
  vorbis_comment_clear(&vc);
  vorbis_info_clear(&vi);
  return out;
}

TEST(Ogg, ClipWithItsTail) {
  const int rate = 44100, frames = 119070;  // 2.7 s
  auto clip = NewAudio(EncodeOgg(2, rate, frames));
  ASSERT_OK(clip);
  EXPECT_EQ((*clip)->Channels(), 2);
  EXPECT_EQ((*clip)->SampleRate(), rate);
  EXPECT_EQ((*clip)->Length(), std::chrono::milliseconds(2700)) << "the exact length, not whole seconds";
  Error err;
  const std::vector<float> s = (*clip)->Samples(err);
  EXPECT_OK(err);
  // Samples are interleaved, so two values make one stereo frame.
  const int64_t got = static_cast<int64_t>(s.size() / 2);
  EXPECT_NEAR(static_cast<double>(got), frames, 2048) << "the final frames are decoded";
  double tail = 0;
  // Sums the left channel over 3969 frames: the last 4410 without the final 441, where the clip
  // may fade or end early. A sine of amplitude 0.5 averages about 0.32, silence 0. The divisor is
  // fixed, so missing frames lower the result too.
  for (int64_t i = frames - 4410; i < std::min<int64_t>(got, frames - 441); i++) tail += std::fabs(s[static_cast<size_t>(i * 2)]);
  EXPECT_GT(tail / 3969, 0.2) << "the last 0.1 s carries the sine";
  EXPECT_EQ(ogg::DurationText(std::chrono::milliseconds(2700)), "2.7s");
  EXPECT_EQ(ogg::DurationText(std::chrono::seconds(90)), "1m30s");
}

// Whatever the library refuses is one error, before or during decoding.
TEST(Ogg, CorruptStreamsAreUnreadable) {
  std::vector<uint8_t> bytes = EncodeOgg(1, 22050, 22050);
  // The first page takes 58 bytes, 27 + 1 of page header and 30 of packet, so the cut falls just
  // inside the second page.
  std::vector<uint8_t> head(bytes.begin(), bytes.begin() + 64);
  EXPECT_EQ(NewAudio(head).Err().Text(), "unreadable sound file");
  EXPECT_EQ(ogg::Length(head).Err().Text(), "unreadable sound file");
  // Damages each seventh byte of the second half; the first half, with the start of the stream,
  // stays intact.
  for (size_t i = bytes.size() / 2; i < bytes.size(); i += 7) bytes[i] ^= 0x5A;
  auto clip = NewAudio(bytes);
  if (!clip.Ok()) {
    EXPECT_EQ(clip.Err().Text(), "unreadable sound file");
  } else {
    // The damage may show on opening, while decoding or not at all, since a decoder can skip bad
    // pages. Only the wording of an error is fixed.
    Error err;
    (*clip)->Samples(err);
    if (err) {
      EXPECT_EQ(err.Text(), "unreadable sound file");
    }
  }
}

// The last page states the clip's length; one past the cap is refused before anything is decoded.
TEST(Ogg, StatedLengthPastTheCapIsRefused) {
  std::vector<uint8_t> bytes = EncodeOgg(2, 44100, 88200);
  // The scan keeps the latest match, so it ends on the start of the final page.
  size_t last = 0;
  for (size_t i = 0; i + 4 <= bytes.size(); i++)
    if (std::memcmp(&bytes[i], "OggS", 4) == 0) last = i;
  ogg_page og{};
  // The page structure points into bytes instead of copying, so the checksum call further down
  // edits the file itself. A page header is 27 bytes plus one per segment, with the segment count
  // in byte 26.
  og.header = &bytes[last];
  og.header_len = 27 + bytes[last + 26];
  og.body = og.header + og.header_len;
  og.body_len = static_cast<long>(bytes.size() - last) - og.header_len;
  const uint64_t granule = ogg::VorbisBlob::kMaxSamples;  // frames: twice the cap in stereo
  // The granule position fills bytes 6 to 13 of the page header, lowest byte first.
  for (int b = 0; b < 8; b++) bytes[last + 6 + static_cast<size_t>(b)] = static_cast<uint8_t>(granule >> (8 * b));
  // The edit breaks the page's checksum. Without a new one the page would count as damaged, and
  // its stated length would not be reached.
  ogg_page_checksum_set(&og);
  EXPECT_EQ(NewAudio(bytes).Err().Text(), "Decoded audio is too long");
}

// Links one after another in one file, as a chained stream holds them.
TEST(Ogg, ChainedLinks) {
  // Describes the second link only; the first is always stereo at 22050 Hz, which the defaults
  // match.
  struct ChainCase {
    const char* name;
    int channels2 = 2, rate2 = 22050;
    const char* err = nullptr;
  };
  const ChainCase cases[] = {
      {.name = "same layout"},
      {.name = "rate changes", .rate2 = 44100, .err = "unreadable sound file"},
      {.name = "channels change", .channels2 = 1, .err = "unreadable sound file"},
  };
  for (const ChainCase& c : cases) {
    // Half a second, then one second: 11025 + 22050 = 33075 frames, or 1.5 s when the rates agree.
    // A clip reports a single rate and channel count, so a link that changes either is refused.
    std::vector<uint8_t> bytes = EncodeOgg(2, 22050, 11025);
    const std::vector<uint8_t> second = EncodeOgg(c.channels2, c.rate2, 22050);
    bytes.insert(bytes.end(), second.begin(), second.end());
    auto clip = NewAudio(bytes);
    if (c.err) {
      EXPECT_EQ(clip.Err().Text(), c.err) << c.name;
      continue;
    }
    ASSERT_OK(clip) << c.name;
    EXPECT_EQ((*clip)->Length(), std::chrono::milliseconds(1500)) << c.name;
    Error err;
    const std::vector<float> s = (*clip)->Samples(err);
    EXPECT_OK(err);
    EXPECT_NEAR(static_cast<double>(s.size() / 2), 33075, 4096) << c.name << ": both links decoded";
    double tail = 0;
    // Frames 22050 to 29999 lie well inside the second link, which starts near 11025. Decoding
    // that stopped after the first link would leave the sum at 0.
    for (size_t i = 22050; i < 30000 && i * 2 < s.size(); i++) tail += std::fabs(s[i * 2]);
    EXPECT_GT(tail / 7950, 0.2) << c.name << ": the second link carries the sine";
  }
}

// Layouts from mono to six channels open in the decoder's fixed arena (the encoder leaks on six channels at 44.1 kHz
// and up, so the surround case stays at 22,050 Hz).
TEST(Ogg, LayoutsFitTheArena) {
  struct LayoutCase {
    int channels, rate;
  };
  for (const LayoutCase c : {LayoutCase{1, 8000}, {2, 48000}, {4, 48000}, {6, 22050}}) {
    auto clip = NewAudio(EncodeOgg(c.channels, c.rate, c.rate / 4));
    ASSERT_OK(clip) << c.channels << "x" << c.rate;
    EXPECT_EQ((*clip)->Channels(), c.channels);
    Error err;
    // A quarter second each, counted in values: 2 channels at 48000 Hz give 24000. The tolerance
    // is 2048 frames for each channel.
    EXPECT_NEAR(static_cast<double>((*clip)->Samples(err).size()), c.channels * c.rate / 4, c.channels * 2048.0);
    EXPECT_OK(err);
  }
}

// Vorbis header fields least significant bit first.
struct HeaderBits {
  std::vector<uint8_t> bytes;
  // Bits written so far; the remainder by 8 is the next position in the last byte.
  int bit = 0;
  // Puts the low n bits of v after those already there, starting a new byte every 8 bits, so
  // fields may straddle bytes. On an empty object Put(5, 3) gives 0x05, and Put(1, 1) after it
  // sets bit 3, giving 0x0D. n must not exceed 32, the width of v.
  HeaderBits& Put(uint32_t v, int n) {
    for (int i = 0; i < n; i++, bit++) {
      if (bit % 8 == 0) bytes.push_back(0);
      bytes.back() |= static_cast<uint8_t>((v >> i & 1) << (bit % 8));
    }
    return *this;
  }
};

// A stream of three headers: the identification header alone on the first page, the other two after it.
std::vector<uint8_t> HeaderPages(const std::vector<uint8_t>& comment, const std::vector<uint8_t>& setup) {
  // Packet type 1, the name, a version of 0, one channel and the rate 0x0000AC44 = 44100, lowest
  // byte first.
  std::vector<uint8_t> id = {1, 'v', 'o', 'r', 'b', 'i', 's', 0, 0, 0, 0, 1, 0x44, 0xAC, 0, 0};
  // Zeros for the three bitrate fields, 12 bytes that may be left unset.
  id.resize(28, 0);
  // 0xB8 holds two exponents, 8 and 11, for block sizes of 256 and 2048; the 1 is the framing bit.
  // The packet is now the required 30 bytes.
  id.insert(id.end(), {0xB8, 1});
  ogg_stream_state os;
  ogg_stream_init(&os, 9);
  std::vector<uint8_t> out;
  ogg_page og;
  auto flush = [&] {
    while (ogg_stream_flush(&os, &og) != 0) {
      out.insert(out.end(), og.header, og.header + og.header_len);
      out.insert(out.end(), og.body, og.body + og.body_len);
    }
  };
  long n = 0;
  for (const std::vector<uint8_t>* p : std::initializer_list<const std::vector<uint8_t>*>{&id, &comment, &setup}) {
    // The cast is needed because the field is not const; libogg copies the packet and does not
    // write to it.
    ogg_packet op{.packet = const_cast<uint8_t*>(p->data()), .bytes = static_cast<long>(p->size()),
                  .b_o_s = n == 0, .e_o_s = 0, .granulepos = 0, .packetno = n};
    ogg_stream_packetin(&os, &op);
    // Flushing after the first packet puts it on a page of its own; the other two wait for the
    // flush after the loop.
    if (n++ == 0) flush();
  }
  flush();
  ogg_stream_clear(&os);
  return out;
}

// Header counts and lengths that the decoder would size its tables from, past what the packet or its arena holds:
// each is refused before the decoder sees it.
TEST(Ogg, HostileHeadersAreUnreadable) {
  // Packet type 3 with the three lengths as given, then two letters and a framing byte. With (0,
  // 1, 2) the letters are the one comment; larger values reach past what follows.
  auto comments = [](uint32_t vendorLength, uint32_t count, uint32_t length) {
    std::vector<uint8_t> p = {3, 'v', 'o', 'r', 'b', 'i', 's'};
    for (uint32_t v : {vendorLength, count, length}) Put(p, v, 4);
    p.insert(p.end(), {'a', 'b', 1});
    return p;
  };
  // One codebook of 2^log2 entries of equal length, a value table of the given type, then nothing.
  auto setup = [](int log2, uint32_t dims, uint32_t lookup) {
    HeaderBits b;
    for (const char c : std::string_view("\x05vorbis")) b.Put(static_cast<uint8_t>(c), 8);
    // A count byte of 0 means one codebook, followed by its sync pattern, dimensions and entries.
    // The next bit says that lengths are listed in order, and the 5 bits hold the first length
    // minus one: 16 entries get 4-bit codes, which exactly fill the code tree.
    b.Put(0, 8).Put(0x564342, 24).Put(dims, 16).Put(1u << log2, 24).Put(1, 1).Put(static_cast<uint32_t>(log2 - 1), 5);
    // The run length needs log2 + 1 bits, since 16 takes five. The table fields are written even
    // for lookup 0, where a reader takes them as the zero bits of what follows.
    b.Put(1u << log2, log2 + 1).Put(lookup, 4).Put(0, 32).Put(0, 32).Put(0, 4).Put(0, 1);
    // Zero padding keeps the packet from ending right after the codebook, so a refusal is not
    // merely for being too short.
    for (int i = 0; i < 64; i++) b.Put(0, 8);
    return b.bytes;
  };
  struct HostileCase {
    const char* name;
    std::vector<uint8_t> comment, setup;
  };
  const std::vector<uint8_t> fine = comments(0, 1, 2);
  // Sizes just past a limit matter as much as huge ones: after the vendor length 11 bytes are left
  // against a stated 14, and after the comment length 3 against 4. Among the tables, 16384 entries
  // of 65535 dimensions at 4 bytes come to nearly 4 GiB, beyond a signed 32-bit size. With 40
  // dimensions the base for 16 entries is 1, and trying 2 means computing 2^40.
  const HostileCase cases[] = {
      {.name = "vendor 4 GiB", .comment = comments(0xFFFFFFFF, 0, 0), .setup = setup(4, 1, 0)},
      {.name = "vendor past the packet", .comment = comments(14, 0, 0), .setup = setup(4, 1, 0)},
      {.name = "2^29 comments", .comment = comments(0, 1u << 29, 0), .setup = setup(4, 1, 0)},
      {.name = "comment 4 GiB", .comment = comments(0, 1, 0xFFFFFFFF), .setup = setup(4, 1, 0)},
      {.name = "one comment past the packet", .comment = comments(0, 1, 4), .setup = setup(4, 1, 0)},
      {.name = "cut setup", .comment = fine, .setup = {5, 'v', 'o', 'r', 'b'}},
      {.name = "value table wraps int", .comment = fine, .setup = setup(14, 65535, 1)},
      {.name = "value count wraps int", .comment = fine, .setup = setup(15, 65535, 2)},
      {.name = "a value count the decoder overflows", .comment = fine, .setup = setup(4, 40, 1)},
      {.name = "value table past the arena", .comment = fine, .setup = setup(10, 1025, 2)},
  };
  // The same pages with harmless values must pass the header check, so the refusals below come
  // from the altered fields and not from the page layout.
  ASSERT_OK(ogg::ReadVorbisLinks(HeaderPages(fine, setup(4, 1, 0)), ogg::kArenaBytes)) << "the pages hold";
  for (const HostileCase& c : cases) {
    const std::vector<uint8_t> bytes = HeaderPages(c.comment, c.setup);
    // Checks the header reader on its own first, then both public ways in, which must turn its
    // refusal into the one common text.
    EXPECT_FALSE(ogg::ReadVorbisLinks(bytes, ogg::kArenaBytes).Ok()) << c.name;
    EXPECT_EQ(NewAudio(bytes).Err().Text(), "unreadable sound file") << c.name;
    EXPECT_EQ(ogg::Length(bytes).Err().Text(), "unreadable sound file") << c.name;
  }
}

}  // namespace
}  // namespace kestrodyn::decoding
