// The rows of the key table, in family order, and their registration.
#include "core/dialect/plus/registry.h"

#include <string>
#include <vector>

#include "core/dialect/dialect.h"
#include "core/dialect/plus/plus_activate_slot.h"
#include "core/dialect/plus/plus_audio_pause.h"
#include "core/dialect/plus/plus_audio_resume.h"
#include "core/dialect/plus/plus_audio_stop.h"
#include "core/dialect/plus/plus_boot_time.h"
#include "core/dialect/plus/plus_catalog.h"
#include "core/dialect/plus/plus_cpu_throttle.h"
#include "core/dialect/plus/plus_custom_sound.h"
#include "core/dialect/plus/plus_debug.h"
#include "core/dialect/plus/plus_disable_slot.h"
#include "core/dialect/plus/plus_disable_slot_v.h"
#include "core/dialect/plus/plus_disk_ii_insert.h"
#include "core/dialect/plus/plus_enable_slot.h"
#include "core/dialect/plus/plus_exit.h"
#include "core/dialect/plus/plus_get_disk.h"
#include "core/dialect/plus/plus_input_switch.h"
#include "core/dialect/plus/plus_instrument.h"
#include "core/dialect/plus/plus_joy_toggle.h"
#include "core/dialect/plus/plus_logging.h"
#include "core/dialect/plus/plus_mem_peek.h"
#include "core/dialect/plus/plus_mem_poke.h"
#include "core/dialect/plus/plus_mem_range.h"
#include "core/dialect/plus/plus_monitor.h"
#include "core/dialect/plus/plus_music.h"
#include "core/dialect/plus/plus_no_audio.h"
#include "core/dialect/plus/plus_no_break.h"
#include "core/dialect/plus/plus_no_restore.h"
#include "core/dialect/plus/plus_pause.h"
#include "core/dialect/plus/plus_play.h"
#include "core/dialect/plus/plus_pro_dos.h"
#include "core/dialect/plus/plus_reboot.h"
#include "core/dialect/plus/plus_record_play.h"
#include "core/dialect/plus/plus_record_slice.h"
#include "core/dialect/plus/plus_record_start.h"
#include "core/dialect/plus/plus_record_stop.h"
#include "core/dialect/plus/plus_select_slot.h"
#include "core/dialect/plus/plus_slot_do.h"
#include "core/dialect/plus/plus_slot_id.h"
#include "core/dialect/plus/plus_sound.h"
#include "core/dialect/plus/plus_spawn.h"
#include "core/dialect/plus/plus_switch_cpu.h"
#include "core/dialect/plus/plus_test.h"
#include "core/dialect/plus/plus_thaw.h"
#include "core/dialect/plus/plus_trigger_def.h"
#include "core/dialect/plus/plus_txs.h"
#include "core/dialect/plus/plus_up_time.h"
#include "core/dialect/plus/plus_var_slot.h"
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
constexpr DialectSet ALL = AIL | kShell;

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
    {.Family = "debug", .Name = "log{", .Type = "PlusDebug", .Dialects = kLogo, .Make = Make<PlusDebug>},
    {.Family = "disk", .Name = "insert{", .Type = "PlusDiskIIInsert", .Dialects = AI, .Make = Make<PlusDiskIIInsert>},
    {.Family = "log", .Name = "debug{", .Type = "PlusDebug", .Dialects = AI, .Make = Make<PlusDebug>},
    {.Family = "log", .Name = "mode{", .Type = "PlusLogging", .Dialects = AI, .Make = Make<PlusLogging>},
    {.Family = "mem", .Name = "peek{", .Type = "PlusMemPeek", .Dialects = AI, .Make = Make<PlusMemPeek>},
    {.Family = "mem", .Name = "poke{", .Type = "PlusMemPoke", .Dialects = AI, .Make = Make<PlusMemPoke>},
    {.Family = "mem", .Name = "range{", .Type = "PlusMemRange", .Dialects = AI, .Make = Make<PlusMemRange>},
    {.Family = "paddle", .Name = "swap{", .Type = "PlusJoyToggle", .Dialects = AIL, .Make = Make<PlusJoyToggle>},
    {.Family = "slot", .Name = "disable{", .Type = "PlusDisableSlotV", .Dialects = AI, .Make = Make<PlusDisableSlotV>},
    {.Family = "slot", .Name = "enable{", .Type = "PlusEnableSlot", .Dialects = AI, .Make = Make<PlusEnableSlot>},
    {.Family = "slot", .Name = "exec{", .Type = "PlusSlotDo", .Dialects = AI, .Make = Make<PlusSlotDo>},
    {.Family = "slot", .Name = "id{", .Type = "PlusSlotID", .Dialects = AI, .Make = Make<PlusSlotID>},
    {.Family = "slot", .Name = "select{", .Type = "PlusSelectSlot", .Dialects = AI, .Make = Make<PlusSelectSlot>},
    {.Family = "system", .Name = "boottime{", .Type = "PlusBootTime", .Dialects = ALL, .Make = Make<PlusBootTime>},
    {.Family = "system", .Name = "catalog{", .Type = "PlusCatalog", .Dialects = AI, .Make = Make<PlusCatalog>},
    {.Family = "system", .Name = "cputhrottle{", .Type = "PlusCPUThrottle", .Dialects = LS,
     .Make = Make<PlusCPUThrottle>},
    {.Family = "system", .Name = "disableslot{", .Type = "PlusDisableSlot", .Dialects = AI,
     .Make = Make<PlusDisableSlot>},
    {.Family = "system", .Name = "exit{", .Type = "PlusExit", .Dialects = ALL, .Make = Make<PlusExit>},
    {.Family = "system", .Name = "getdisk{", .Type = "PlusGetDisk", .Dialects = AI, .Make = Make<PlusGetDisk>},
    {.Family = "system", .Name = "ignoreaudio{", .Type = "PlusNoAudio", .Dialects = AI, .Make = Make<PlusNoAudio>},
    {.Family = "system", .Name = "monitor{", .Type = "PlusMonitor", .Dialects = AI, .Make = Make<PlusMonitor>},
    {.Family = "system", .Name = "new{", .Type = "PlusActivateSlot", .Dialects = AIL, .Make = Make<PlusActivateSlot>},
    {.Family = "system", .Name = "nobreak{", .Type = "PlusNoBreak", .Dialects = ALL, .Make = Make<PlusNoBreak>},
    {.Family = "system", .Name = "norestore{", .Type = "PlusNoRestore", .Dialects = AI, .Make = Make<PlusNoRestore>},
    {.Family = "system", .Name = "pause{", .Type = "PlusPause", .Dialects = ALL, .Make = Make<PlusPause>},
    {.Family = "system", .Name = "reboot{", .Type = "PlusReboot", .Dialects = AI, .Make = Make<PlusReboot>},
    {.Family = "system", .Name = "shim{", .Type = "PlusTest", .Dialects = ALL, .Make = Make<PlusTest>},
    {.Family = "system", .Name = "spawn{", .Type = "PlusSpawn", .Dialects = ALL, .Make = Make<PlusSpawn>},
    {.Family = "system", .Name = "switch{", .Type = "PlusInputSwitch", .Dialects = AIL, .Make = Make<PlusInputSwitch>},
    {.Family = "system", .Name = "thaw{", .Type = "PlusThaw", .Dialects = AI, .Make = Make<PlusThaw>},
    {.Family = "system", .Name = "uptime{", .Type = "PlusUpTime", .Dialects = ALL, .Make = Make<PlusUpTime>},
    {.Family = "trigger", .Name = "def{", .Type = "PlusTriggerDef", .Dialects = AI, .Make = Make<PlusTriggerDef>},
    {.Family = "var", .Name = "slot{", .Type = "PlusVarSlot", .Dialects = AI, .Make = Make<PlusVarSlot>},
    {.Family = "video", .Name = "play{", .Type = "PlusRecordPlay", .Dialects = AI, .Make = Make<PlusRecordPlay>},
    {.Family = "video", .Name = "record{", .Type = "PlusRecordStart", .Dialects = AI, .Make = Make<PlusRecordStart>},
    {.Family = "video", .Name = "slice{", .Type = "PlusRecordSlice", .Dialects = AI, .Make = Make<PlusRecordSlice>},
    {.Family = "video", .Name = "stop{", .Type = "PlusRecordStop", .Dialects = AI, .Make = Make<PlusRecordStop>},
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
