// Recording and playback control of a slot's session: live and disk recordings, rewind, playback and slicing.
#include <cstdio>

#include "core/hardware/apple2helpers/apple2helpers.h"
#include "core/interpreter/interpreter.h"
#include "core/interpreter/player.h"
#include "core/interpreter/recorder.h"
#include "core/settings/settings.h"
#include "files/file_layer.h"
#include "fmt/kfmt.h"

namespace kestrodyn::interpreter {

namespace {

// Starts and stops the slot's recorder, r_, and its player, p_, and passes recorded blocks between
// memory, disk and playback. Recordings made without a given name go to the next free numbered
// folder under /local. A stopped recorder stays in r_, so its blocks can still be fetched, played
// or continued on disk. Rewinding during a recording stops it, leaves its blocks in the slot's
// settings and switches the slot to PLAYING.
std::string VideoName(int n) {
  char name[32];
  std::snprintf(name, sizeof name, "video%.3d.rec", n);
  return name;
}

// The first "video%.3d.rec" of "/local" that does not exist yet; past 999 the count goes on.
std::string NextFreeFolder() {
  // Names are probed from 1 upwards: with video001.rec and video002.rec present the result is
  // /local/video003.rec. Without a file layer nothing can be probed and the first name is
  // returned.
  auto fl = files::Layer();
  int n = 1;
  while (fl && fl->ExistsViaProvider("/local", VideoName(n))) n++;
  return "/local/" + VideoName(n);
}

// Writes the blocks as files named by the pattern with their index; the first failure is returned.
Error WriteNumbered(const std::string& folder, const char* pattern, const interfaces::ByteBlocks& blocks) {
  auto fl = files::Layer();
  if (!fl) return Error("no file layer");
  // The index starts at 0, so the third block under "block%.5d.s" becomes block00002.s. Blocks
  // written before a failure stay in the folder.
  for (size_t i = 0; i < blocks.size(); i++) {
    char name[32];
    std::snprintf(name, sizeof name, pattern, static_cast<int>(i));
    if (Error err = fl->WriteBytesViaProvider(folder, name, blocks[i])) return err;
  }
  return {};
}

}  // namespace

void Interpreter::StartRecording(const std::string& fn) { ResumeRecording(fn, {}); }

void Interpreter::ResumeRecording(const std::string& fn, const interfaces::ByteBlocks& blocks) {
  auto r = NewRecorder(*this, fn, blocks);
  if (!r.Ok()) {
    // A failed start also lets go of the recorder held before, so its blocks can no longer be
    // fetched through GetLiveBlocks.
    r_ = nullptr;
    apple2helpers::PutStr(*this, r.Err().Text() + "\r\n");
    return;
  }
  r_ = *r;
  r_->Start();
}

// Keeps r_, so GetLiveBlocks and StartRecordingWithBlocks still work afterwards; StopRecordingHard
// gives that up.
void Interpreter::StopRecording() {
  if (r_) r_->Stop();
}

void Interpreter::StopRecordingHard() {
  if (r_) r_->Stop();
  r_ = nullptr;
}

void Interpreter::RecordToggle() {
  // Having a recorder is not enough, since a stopped one stays in r_.
  if (r_ && r_->IsRecording()) {
    StopRecording();
    return;
  }
  StartRecording(NextFreeFolder());
}

interfaces::ByteBlocks Interpreter::GetLiveBlocks() { return r_ ? r_->GetMemBlocks() : interfaces::ByteBlocks{}; }

// Continues a live recording on disk. The blocks are written first and the recorder is touched
// only once they are all there, so a failed write leaves it as it was.
void Interpreter::StartRecordingWithBlocks(const interfaces::ByteBlocks& blocks) {
  // Without a recorder there is nothing to continue.
  if (!r_) return;
  const std::string folder = NextFreeFolder();
  if (auto fl = files::Layer()) (void)fl->MkdirViaProvider(folder);
  if (Error err = WriteNumbered(folder, "ablock%.5d.s", blocks)) {
    kfmt::RPrintln(err.Text());
    apple2helpers::PutStr(*this, err.Text() + "\r\n");
    return;
  }
  r_->Stop();
  // Twelve blocks fill ablock00000.s to ablock00011.s, and Redirect gets 12, the first index not
  // in use.
  r_->Redirect(folder, static_cast<int64_t>(blocks.size()));
  r_->Start();
}

// Saves a copy of the blocks in a folder of its own and leaves the recorder alone.
void Interpreter::WriteBlocks(const interfaces::ByteBlocks& blocks) {
  const std::string folder = NextFreeFolder();
  if (auto fl = files::Layer()) (void)fl->MkdirViaProvider(folder);
  if (Error err = WriteNumbered(folder, "block%.5d.s", blocks)) {
    kfmt::RPrintln(err.Text());
    apple2helpers::PutStr(*this, err.Text() + "\r\n");
    return;
  }
  kfmt::RPrintf("Created live -> disk recording %s\n", folder);
}

bool Interpreter::IsRecordingVideo() {
  if (children_) return children_->IsRecordingVideo();
  return r_ && r_->IsRecording();
}

void Interpreter::SetVidMode(int64_t mode) {
  // IsRecordingVideo may have answered for a child, so r_ needs its own test before use.
  if (IsRecordingVideo() && r_) r_->SetVidMode(mode);
}

void Interpreter::SetMemMode(int64_t mode) {
  if (IsRecordingVideo() && r_) r_->SetMemMode(mode);
}

void Interpreter::PlayRecording(const std::string& fn) {
  auto p = NewPlayer(*this, fn, {}, false);
  if (!p.Ok()) {
    apple2helpers::PutStr(*this, p.Err().Text() + "\r\n");
    return;
  }
  // Set before Playback, so that the break and direction calls reach this player while it runs. If
  // opening fails, the earlier player is kept.
  p_ = *p;
  // A program's @video.play goes on with its next statement, a prompt with the next line.
  p_->SetHandOver(false);
  p_->Playback();
  kfmt::RPrintln("END PLAYBACK");
}

void Interpreter::PlayBlocks(const interfaces::ByteBlocks& blocks, bool backwards) {
  auto p = NewPlayer(*this, "", blocks, backwards);
  if (!p.Ok()) {
    apple2helpers::PutStr(*this, p.Err().Text() + "\r\n");
    return;
  }
  p_ = *p;
  p_->SetBackwards(backwards);
  p_->Playback();
  kfmt::RPrintln("END PLAYBACK");
}

// Opens the recording with a player only to copy a range out of it. That player replaces p_, and
// errors are returned rather than printed.
Error Interpreter::SliceRecording(const std::string& fn, const std::string& newfn, int64_t start, int64_t end) {
  auto p = NewPlayer(*this, fn, {}, false);
  if (!p.Ok()) return p.Err();
  p_ = *p;
  return p_->Copy(start, end, newfn);
}

// Returns true only if something changed: a forward playback turned round, or a recording turned
// into backward playback.
bool Interpreter::BackVideo() {
  if (IsPlayingVideo()) {
    if (!p_ || p_->IsBackwards()) return false;
    p_->SetBackwards(true);
    return true;
  }
  if (IsRecordingVideo()) {
    if (!r_) return false;
    // Stopped before its blocks are taken for playback below.
    r_->Stop();
    const int slot = static_cast<int>(memIndex_);
    settings::PBState[slot].store(false);
    settings::VideoPlayFrames[slot].Set(r_->GetMemBlocks());
    settings::VideoPlayBackwards[slot].store(true);
    // Saved before the switch below, or the state kept would be PLAYING itself.
    preCPUState_ = GetState();
    SetState(EntityState::PLAYING);
    return true;
  }
  return false;
}

// Only turns a backward playback round; unlike BackVideo it does not turn a recording into a
// playback.
bool Interpreter::ForwardVideo() {
  if (!IsPlayingVideo() || !p_ || !p_->IsBackwards()) return false;
  p_->SetBackwards(false);
  return true;
}

bool Interpreter::IsPlayingVideo() {
  if (children_) return children_->IsPlayingVideo();
  return p_ && p_->IsPlaying();
}

std::shared_ptr<interfaces::Playable> Interpreter::GetPlayer() { return p_; }

void Interpreter::BreakIntoVideo() {
  if (children_) {
    children_->BreakIntoVideo();
    return;
  }
  if (p_ && p_->IsPlaying()) p_->RealTimeStop();
}

}  // namespace kestrodyn::interpreter
