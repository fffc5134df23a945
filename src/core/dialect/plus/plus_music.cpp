// @audio.music: a note stream posted as it is, or a song file read, parsed once here and posted as its bytes.
#include "core/dialect/plus/plus_music.h"

#include <span>

#include "core/dialect/plus/sound_mailbox.h"
#include "core/dialect/plus/support.h"
#include "core/dialect/reported.h"
#include "core/interfaces/interpretable.h"
#include "core/settings/settings.h"
#include "files/file_store.h"
#include "files/path.h"
#include "sonterra/song.h"
#include "utils/files.h"

namespace kestrodyn::plus {

namespace {

// What the user is to see: the message, then the command's 0 and the marker that it has been shown.
Error Shown(PlusMusic& fn, interfaces::Interpretable& ent, const Error& err) {
  ent.PutStr(err.Text() + "\r\n");
  PushNumber(fn, 0);
  return dialect::Reported();
}

}  // namespace

PlusMusic::PlusMusic() {
  Name = "PLAY";
  Stack->Open = true;
}

Error PlusMusic::FunctionExecute(const types::TokenList& params) {
  if (Error err = CoreFunction::FunctionExecute(params)) return err;
  const std::string text = Stack->Pop()->Content;
  interfaces::Interpretable* ent = GetEntity();
  if (!ent) return {};
  if (!text.ends_with(".m")) {
    if (Error err = SendNoteStream(*ent, text)) return err;
    PushNumber(*this, 1);
    return {};
  }
  // A song longer than the mailbox is refused before its bytes are read.
  auto file = files::ReadBytesViaProvider(files::GetPath(text), files::GetFilename(text), kMailboxDataWords);
  if (!file.Ok()) {
    if (file.Err().Text() == utils::kFileTooLarge) {
      PushNumber(*this, 0);
      return Error(kSoundDataTooLong);
    }
    return Shown(*this, *ent, file.Err());
  }
  const std::vector<uint8_t>& bytes = file->Content;
  auto song = sonterra::NewSong("", settings::SampleRate.load(std::memory_order_relaxed));
  if (!song.Ok()) return Shown(*this, *ent, song.Err());
  if (Error err = (*song)->LoadString(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())))
    return Shown(*this, *ent, err);
  if (Error err = SendSong(*ent, bytes)) return err;
  PushNumber(*this, 1);
  return {};
}

}  // namespace kestrodyn::plus
