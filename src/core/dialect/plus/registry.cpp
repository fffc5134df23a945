// The rows of the key table, in family order, and their registration.
#include "core/dialect/plus/registry.h"

#include <string>
#include <vector>

#include "core/dialect/dialect.h"
#include "core/dialect/plus/plus_audio_pause.h"
#include "core/dialect/plus/plus_audio_resume.h"
#include "core/dialect/plus/plus_audio_stop.h"
#include "core/dialect/plus/plus_custom_sound.h"
#include "core/dialect/plus/plus_instrument.h"
#include "core/dialect/plus/plus_music.h"
#include "core/dialect/plus/plus_no_audio.h"
#include "core/dialect/plus/plus_play.h"
#include "core/dialect/plus/plus_sound.h"

namespace kestrodyn::plus {

namespace {

template <class T>
std::shared_ptr<dialect::CoreFunction> Make() {
  return std::make_shared<T>();
}

constexpr DialectSet AI = kApplesoft | kInteger;
constexpr DialectSet AIL = AI | kLogo;

const Row kRows[] = {
    {.Family = "audio", .Name = "instrument{", .Type = "PlusInstrument", .Dialects = AIL, .Make = Make<PlusInstrument>},
    {.Family = "audio", .Name = "music{", .Type = "PlusMusic", .Dialects = AIL, .Make = Make<PlusMusic>},
    {.Family = "audio", .Name = "pause{", .Type = "PlusAudioPause", .Dialects = AIL, .Make = Make<PlusAudioPause>},
    {.Family = "audio", .Name = "play{", .Type = "PlusPlay", .Dialects = AIL, .Make = Make<PlusPlay>},
    {.Family = "audio", .Name = "resume{", .Type = "PlusAudioResume", .Dialects = AIL, .Make = Make<PlusAudioResume>},
    {.Family = "audio", .Name = "sound{", .Type = "PlusCustomSound", .Dialects = AIL, .Make = Make<PlusCustomSound>},
    {.Family = "audio", .Name = "stop{", .Type = "PlusAudioStop", .Dialects = AIL, .Make = Make<PlusAudioStop>},
    {.Family = "audio", .Name = "tone{", .Type = "PlusSound", .Dialects = AIL, .Make = Make<PlusSound>},
    {.Family = "system", .Name = "ignoreaudio{", .Type = "PlusNoAudio", .Dialects = AI, .Make = Make<PlusNoAudio>},
};

}  // namespace

std::span<const Row> Rows() { return kRows; }

const Row* FindType(std::string_view type) {
  for (const Row& row : kRows)
    if (row.Type == type) return &row;
  return nullptr;
}

void Register(dialect::Dialect& d, DialectSet dialect) {
  Register(d, dialect, [](const Row& row) -> std::shared_ptr<interfaces::Functioner> { return row.Make(); });
}

void Register(dialect::Dialect& d, DialectSet dialect, const Maker& make) {
  const std::string prefix = (dialect & (kApplesoft | kInteger)) ? "@" : "";
  for (const Row& row : kRows) {
    if (!(row.Dialects & dialect)) continue;
    if (auto fn = make(row)) d.AddPlusFunction(prefix + std::string(row.Family), std::string(row.Name), std::move(fn));
  }
}

}  // namespace kestrodyn::plus
