// MachineSpec: a machine profile as read from its YAML document (memory areas, ROMs, devices, layers), and the
// readers of profiles and their built-in data.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "core/types/layer_record.h"

namespace kestrodyn::hardware {

// One block of a memory area.
struct RAMBlock {
  std::string Name;
  int Base = 0;
  int End = 0;  // inclusive
  std::string Src;
  int SrcBegin = 0;
  int SrcLength = 0;  // 0: to the end of the image
  bool Active = false;
  int Mux = 0;
  std::string Mode;
  bool Blank = false;
  uint64_t Fill = 0;
};

// A memory area of the slot: 0 main RAM, 1 auxiliary RAM, anything else ROM.
struct RAMArea {
  std::string Name;
  int Base = 0;
  int Size = 0;
  int Type = 0;
  std::vector<RAMBlock> Regions;
};

struct RomSpec {
  std::string Name;
  int Addr = 0;
};

struct DeviceIOSwitch {
  std::string Name;
  int Status = 0;
  int IsOn = 0;
  int IsOff = 0;
  int Enable = 0;
  int Disable = 0;
  bool RW = false;
  std::vector<std::string> Triggers;
};

struct DeviceIORule {
  std::vector<std::string> Triggers;
  std::vector<std::string> Conditions;
};

// Device settings: section name to its keys and their texts.
using DeviceMisc = std::map<std::string, std::map<std::string, std::string>>;

// A device mapped into the 6502's address space.
struct DeviceMapping {
  int Base = 0;
  int Size = 0;
  std::string Type;
  std::string LayerID;
  DeviceMisc Misc;
  std::vector<DeviceIOSwitch> Switches;
  std::vector<DeviceIORule> Rules;
};

// A machine profile.
struct MachineSpec {
  std::string Name;
  std::string ID;
  std::vector<RAMArea> RAM;
  std::vector<RomSpec> ROMS;
  std::vector<DeviceMapping> Components;
  std::vector<types::LayerSpec> Layers;
};

// Reads the built-in file "profile/" + filename.
Result<MachineSpec> LoadSpec(const std::string& filename);
// The same, shared with every reader of the profile until its document changes.
Result<std::shared_ptr<const MachineSpec>> LoadSharedSpec(const std::string& filename);
// Parses a profile document.
Result<MachineSpec> ParseSpec(std::string_view text);
// count bytes of the built-in file from start, one per word; count 0 takes
// everything from start to the end.
Result<std::vector<uint64_t>> LoadData(const std::string& name, int start, int count);

// Where built-in files are read from: the embedded set unless a test serves
// its own images. Returns the previous reader.
using AssetReader = std::function<Result<std::span<const uint8_t>>(std::string_view name)>;
AssetReader SetAssetReader(AssetReader reader);

}  // namespace kestrodyn::hardware
