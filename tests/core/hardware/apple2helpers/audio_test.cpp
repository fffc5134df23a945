// Audio clip playback: a stereo WAV reaches the audio output as its left channel, and bad files play nothing.
#include "core/hardware/apple2helpers/audio.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "files/file_layer.h"
#include "slot_host.h"
#include "support/assert_ok.h"

namespace kestrodyn::apple2helpers {
namespace {

using testing::HelperTest;

void Put(std::vector<uint8_t>& b, const std::string& s) { b.insert(b.end(), s.begin(), s.end()); }
// Appends the low n bytes of v, lowest first, as WAV headers need: 44100 is 0xAC44, so with n = 4
// it becomes 44 AC 00 00.
void Put(std::vector<uint8_t>& b, uint32_t v, int n) {
  for (int i = 0; i < n; i++) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// 16-bit PCM; the left channel counts up from 0, the right stays at -1.
std::vector<uint8_t> Wav(int channels, int rate, int frames) {
  std::vector<uint8_t> b;
  const uint32_t data = static_cast<uint32_t>(frames * channels * 2);
  Put(b, "RIFF");
  // The RIFF size leaves out its own first 8 bytes: 4 for WAVE, 24 for the fmt chunk and 8 for the
  // data chunk's header make 36, plus the samples.
  Put(b, 36 + data, 4);
  Put(b, "WAVEfmt ");
  Put(b, 16, 4);
  Put(b, 1, 2);
  Put(b, static_cast<uint32_t>(channels), 2);
  Put(b, static_cast<uint32_t>(rate), 4);
  Put(b, static_cast<uint32_t>(rate * channels * 2), 4);
  Put(b, static_cast<uint32_t>(channels * 2), 2);
  Put(b, 16, 2);
  Put(b, "data");
  Put(b, data, 4);
  // The left value starts again at 0 after 999, so it stays a small positive sample however long
  // the clip is. 0xFFFF is -1 as a signed 16-bit sample.
  for (int f = 0; f < frames; f++)
    for (int c = 0; c < channels; c++) Put(b, c == 0 ? static_cast<uint32_t>(f % 1000) : 0xFFFFu, 2);
  return b;
}

// Gives the tests a file layer over a temporary home folder and installs it globally, where
// PlayAudio finds it by provider and name. The process id in the folder's name keeps test programs
// running side by side apart.
struct AudioTest : HelperTest {
  AudioTest() {
    home = std::filesystem::path(::testing::TempDir()) / ("audio_" + std::to_string(::getpid()));
    std::filesystem::create_directories(home);
    layer = std::make_shared<files::FileLayer>(files::FileLayer::Options{.home = home.string()});
    files::SetLayer(layer);
  }
  ~AudioTest() override {
    // The global layer is taken down before its folder is deleted, so later code can't reach a
    // layer whose files are gone.
    files::SetLayer(nullptr);
    std::filesystem::remove_all(home);
  }
  void Write(const std::string& name, const std::vector<uint8_t>& bytes) {
    ASSERT_OK(layer->WriteBytesViaProvider("local", name, bytes));
  }
  std::filesystem::path home;
  std::shared_ptr<files::FileLayer> layer;
};

TEST_F(AudioTest, StereoClipPlaysItsLeftChannelAndWaitsItsLength) {
  // 44100 frames at 44100 Hz last exactly one second, which is the wait expected below.
  Write("clip.wav", Wav(2, 44100, 44100));
  auto [count, err] = PlayAudio(ent(), "local", "clip.wav", true);
  ASSERT_OK(err);
  EXPECT_EQ(count, 0);
  ASSERT_EQ(ent().played.size(), 1u);
  const std::vector<float>& mono = ent().played[0];
  ASSERT_EQ(mono.size(), 44100u);
  EXPECT_EQ(ent().playedRate, 44100);
  EXPECT_FLOAT_EQ(mono[0], 0.0f);
  // Had the right channel been taken, both samples would be the same constant and the comparison
  // would fail.
  EXPECT_GT(mono[999], mono[1]) << "the left channel, not the right's constant";
  EXPECT_EQ(ent().waited, std::chrono::seconds(1));

  // The recorded wait is cleared first, so the zero below comes from the second call, made with
  // its last argument false.
  ent().waited = {};
  ASSERT_FALSE(PlayAudio(ent(), "local", "clip.wav", false).second);
  EXPECT_EQ(ent().waited, std::chrono::nanoseconds(0));
}

TEST_F(AudioTest, BadFilesPlayNothing) {
  Write("text.wav", std::vector<uint8_t>{'h', 'e', 'l', 'l', 'o', '!'});
  // A well-formed header with a data length of 0, so the failure comes from the missing samples
  // and not from the format.
  Write("empty.wav", Wav(1, 8000, 0));
  // Zero channels also make the byte rate, the block size and the data length 0, values a reader
  // must not divide by.
  Write("nochannels.wav", Wav(0, 8000, 10));
  struct Case {
    const char* file;
    const char* text = "";  // the error's text when it is fixed here
  };
  for (const Case& c : {Case{.file = "text.wav"}, Case{.file = "empty.wav", .text = "Zero samples"},
                        Case{.file = "nochannels.wav"}, Case{.file = "missing.wav"}}) {
    auto [count, err] = PlayAudio(ent(), "local", c.file, true);
    EXPECT_TRUE(err) << c.file;
    // An empty text means that any error will do; only the empty clip's message is compared.
    if (*c.text) {
      EXPECT_EQ(err.Text(), c.text) << c.file;
    }
  }
  // Checked once after the loop, so a single clip played or waited for by any of the four files
  // fails here.
  EXPECT_TRUE(ent().played.empty());
  EXPECT_EQ(ent().waited, std::chrono::nanoseconds(0));
}

}  // namespace
}  // namespace kestrodyn::apple2helpers
