// The rows of the key table, in family order, and their registration.
#include "core/dialect/plus/registry.h"

#include <string>
#include <vector>

#include "core/dialect/dialect.h"
#include "core/dialect/plus/plus_audio_pause.h"
#include "core/dialect/plus/plus_audio_resume.h"
#include "core/dialect/plus/plus_audio_stop.h"
#include "core/dialect/plus/plus_cpu_throttle.h"
#include "core/dialect/plus/plus_custom_sound.h"
#include "core/dialect/plus/plus_disk_ii_insert.h"
#include "core/dialect/plus/plus_get_disk.h"
#include "core/dialect/plus/plus_instrument.h"
#include "core/dialect/plus/plus_mem_peek.h"
#include "core/dialect/plus/plus_mem_poke.h"
#include "core/dialect/plus/plus_mem_range.h"
#include "core/dialect/plus/plus_monitor.h"
#include "core/dialect/plus/plus_music.h"
#include "core/dialect/plus/plus_no_audio.h"
#include "core/dialect/plus/plus_play.h"
#include "core/dialect/plus/plus_pro_dos.h"
#include "core/dialect/plus/plus_sound.h"
#include "core/dialect/plus/plus_switch_cpu.h"
#include "core/dialect/plus/plus_txs.h"
#include "core/dialect/plus/plus_zero_page.h"

namespace kestrodyn::plus {

namespace {

template <class T>
std::shared_ptr<dialect::CoreFunction> Make() {
  return std::make_shared<T>();
}

constexpr DialectSet AI = kApplesoft | kInteger;
constexpr DialectSet AIL = AI | kLogo;
constexpr DialectSet LS = kLogo | kShell;

const Row kRows[] = {
    {.Family = "audio", .Name = "instrument{", .Type = "PlusInstrument", .Dialects = AIL, .Make = Make<PlusInstrument>},
    {.Family = "audio", .Name = "music{", .Type = "PlusMusic", .Dialects = AIL, .Make = Make<PlusMusic>},
    {.Family = "audio", .Name = "pause{", .Type = "PlusAudioPause", .Dialects = AIL, .Make = Make<PlusAudioPause>},
    {.Family = "audio", .Name = "play{", .Type = "PlusPlay", .Dialects = AIL, .Make = Make<PlusPlay>},
    {.Family = "audio", .Name = "resume{", .Type = "PlusAudioResume", .Dialects = AIL, .Make = Make<PlusAudioResume>},
    {.Family = "audio", .Name = "sound{", .Type = "PlusCustomSound", .Dialects = AIL, .Make = Make<PlusCustomSound>},
    {.Family = "audio", .Name = "stop{", .Type = "PlusAudioStop", .Dialects = AIL, .Make = Make<PlusAudioStop>},
    {.Family = "audio", .Name = "tone{", .Type = "PlusSound", .Dialects = AIL, .Make = Make<PlusSound>},
    {.Family = "cpu", .Name = "prodos{", .Type = "PlusProDOS", .Dialects = AI, .Make = Make<PlusProDOS>},
    {.Family = "cpu", .Name = "switch{", .Type = "PlusSwitchCPU", .Dialects = AI, .Make = Make<PlusSwitchCPU>},
    {.Family = "cpu", .Name = "throttle{", .Type = "PlusCPUThrottle", .Dialects = AI, .Make = Make<PlusCPUThrottle>},
    {.Family = "cpu", .Name = "txs{", .Type = "PlusTXS", .Dialects = AI, .Make = Make<PlusTXS>},
    {.Family = "cpu", .Name = "zeropage{", .Type = "PlusZeroPage", .Dialects = AI, .Make = Make<PlusZeroPage>},
    {.Family = "disk", .Name = "insert{", .Type = "PlusDiskIIInsert", .Dialects = AI, .Make = Make<PlusDiskIIInsert>},
    {.Family = "mem", .Name = "peek{", .Type = "PlusMemPeek", .Dialects = AI, .Make = Make<PlusMemPeek>},
    {.Family = "mem", .Name = "poke{", .Type = "PlusMemPoke", .Dialects = AI, .Make = Make<PlusMemPoke>},
    {.Family = "mem", .Name = "range{", .Type = "PlusMemRange", .Dialects = AI, .Make = Make<PlusMemRange>},
    {.Family = "system", .Name = "cputhrottle{", .Type = "PlusCPUThrottle", .Dialects = LS,
     .Make = Make<PlusCPUThrottle>},
    {.Family = "system", .Name = "getdisk{", .Type = "PlusGetDisk", .Dialects = AI, .Make = Make<PlusGetDisk>},
    {.Family = "system", .Name = "ignoreaudio{", .Type = "PlusNoAudio", .Dialects = AI, .Make = Make<PlusNoAudio>},
    {.Family = "system", .Name = "monitor{", .Type = "PlusMonitor", .Dialects = AI, .Make = Make<PlusMonitor>},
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
