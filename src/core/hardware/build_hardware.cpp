// Building a slot's machine from its profile: memory areas and blocks, devices mapped and registered, layers
// made, and the rebuild only when the profile changed.
#include "core/hardware/build_hardware.h"

#include "base/str_printf.h"
#include "core/hardware/apple2_io_chip.h"
#include "core/hardware/apple2_zero_page.h"
#include "core/hardware/hardware_host.h"
#include "core/hardware/machine_helpers.h"
#include "core/memory/memory_map.h"
#include "core/types/layer_record_mapped.h"
#include "core/types/text_buffer.h"
#include "core/types/vector_buffer.h"
#include "fmt/kfmt.h"
#include "log/klog.h"
#include "utils/text.h"

namespace kestrodyn::hardware {

namespace {

using memory::MemoryMap;

constexpr int kScreenWords = 4096;
constexpr int kVectorWords = 0x10000;
// The same size value TEXT40 uses: characters two cells wide and two high.
constexpr types::TextSize kFont40 = 5;

bool KnownMode(const std::string& mode) { return mode == "r" || mode == "w" || mode == "rw" || mode == "off"; }

// Area types 0 and 1 become RAM blocks and every other type a ROM block. Addresses are shifted by
// the slot's share of the map, and End is inclusive: a region from 0 to 255 has 256 words.
Result<std::shared_ptr<memory::MemoryBlock>> MakeBlock(MemoryMap* mm, const RAMArea& area, const RAMBlock& region,
                                                       int slot) {
  const std::string label = area.Name + "." + region.Name;
  const int globalbase = area.Base + slot * memory::kSlotWords;
  const int size = region.End - region.Base + 1;
  if (size <= 0) return Error(StrPrintf("region %s ends before it begins", label.c_str()));
  klog::Printf("~> Handling region %s @ 0x%.4x - 0x%.4x", label, region.Base, region.End);
  if (area.Type == 0 || area.Type == 1) {
    auto block = memory::NewMemoryBlockRAM(mm, globalbase, region.Base, size, region.Active, label, region.Mux);
    if (!region.Mode.empty()) {
      // An unknown mode fails the build before it reaches the block. An empty one leaves the block
      // in the state it was created with.
      if (!KnownMode(region.Mode)) return Error("invalid state: " + region.Mode + " for " + label);
      block->SetState(region.Mode);
    }
    return block;
  }
  // ROM content is either one fill value repeated over the whole region or data loaded from the
  // region's source; a failed load ends the build with its error.
  std::vector<uint64_t> words;
  if (region.Blank) {
    words.assign(static_cast<size_t>(size), region.Fill);
  } else {
    auto data = LoadData(region.Src, region.SrcBegin, region.SrcLength);
    if (!data.Ok()) return data.Err();
    words = std::move(*data);
  }
  return memory::NewMemoryBlockROM(mm, globalbase, region.Base, size, region.Active, label, words);
}

void ListBlocks(memory::MemoryManagementUnit& unit) {
  klog::Println("READ CONTEXT");
  int n = 0;
  for (const auto& b : unit.GetActiveBlocks(memory::MemoryAction::READ)) klog::Println(n++, b->String());
  klog::Println("WRITE CONTEXT");
  n = 0;
  for (const auto& b : unit.GetActiveBlocks(memory::MemoryAction::WRITE)) klog::Println(n++, b->String());
}

// The devices of a build, mapped and registered as blocks in place of the
// slot's earlier ones.
Error BuildDevices(HardwareHost& i, const MachineSpec& ms) {
  MemoryMap* mm = &i.GetMemoryMap();
  const int slot = static_cast<int>(i.GetMemIndex());
  const int globalbase = slot * memory::kSlotWords;
  // The old devices are unmapped before the first new one is made, so if a later device fails, the
  // slot holds just those mapped up to then.
  mm->ClearInterpreterMappings(slot);
  for (const DeviceMapping& c : ms.Components) {
    auto device = FactoryProduce(mm, globalbase, c.Base, c.Type, &i, c.Misc);
    if (!device.Ok()) return device.Err();
    // A kind the factory does not make comes back as an empty pointer, not an error, and is passed
    // over.
    if (!*device) continue;
    std::shared_ptr<memory::Mappable> d = *device;
    // Each device is entered twice: in the map's registry, which owns it, and below as a block of
    // the slot's unit. Both use the base and size the device reports, not those in the profile.
    mm->MapInterpreterRegion(slot, memory::MemoryRange{d->GetBase(), d->GetSize()}, d);
    const std::string label = utils::LowerASCII(d->GetLabel());
    // The map's device registry owns the device; its block only refers to it.
    mm->BlockMapper(slot).Register(memory::NewMemoryBlockDevice(mm, globalbase, d->GetBase(), d->GetSize(), label, *d));
  }
  return Error();
}

// The slot's I/O chip's cached layers are stale once the layers are rebuilt.
void ForgetChipLayers(HardwareHost& i) {
  // The cast guards against a device that carries this label but is of another type; without a
  // chip there is nothing to do.
  auto [device, found] = i.GetMemoryMap().InterpreterMappableByLabel(static_cast<int>(i.GetMemIndex()), "Apple2IOChip");
  if (found)
    if (auto* chip = dynamic_cast<Apple2IOChip*>(device)) chip->ForgetLayers();
}

// Records lie one after another from first, in the slot's own part of the map: index 2 starts two
// record lengths in. The sums are done in 64 bits so that high slots do not overflow an int.
Result<std::shared_ptr<types::LayerSpecMapped>> Record(MemoryMap* mm, const types::LayerSpec& layer, int slot,
                                                        int first) {
  return types::NewLayerSpecMapped(mm, layer, slot,
                                   int64_t{first} + types::LayerSpecMapped::kWords * layer.Index +
                                       int64_t{slot} * memory::kSlotWords);
}

std::shared_ptr<types::TextBuffer> TextControl(HardwareHost& i, const types::LayerSpec& layer, bool interleaved) {
  MemoryMap* mm = &i.GetMemoryMap();
  const int slot = static_cast<int>(i.GetMemIndex());
  auto region = memory::NewMappedRegionFromHint(mm, slot * memory::kSlotWords, static_cast<int>(layer.Base),
                                                kScreenWords, types::String(layer.Format), layer.ID);
  if (!interleaved) return types::NewTextBufferMapped(true, static_cast<int>(layer.Base), kFont40, *region, i.Publisher());
  // An interleaved screen keeps what is on it across a reload.
  types::WarmStart.store(true, std::memory_order_relaxed);
  // The flag is shared by the whole program, so it is raised for this one construction and lowered
  // at once; otherwise a screen built later would be made under it too.
  auto tb = types::NewTextBufferMapped(false, static_cast<int>(layer.Base), kFont40, *region, i.Publisher());
  types::WarmStart.store(false, std::memory_order_relaxed);
  return tb;
}

// Layers beyond the lists' indexes and of other types are skipped.
Error BuildLayer(HardwareHost& i, types::LayerSpec layer, LayerLists& lists) {
  MemoryMap* mm = &i.GetMemoryMap();
  const int slot = static_cast<int>(i.GetMemIndex());
  // The hint comes first because the slices and regions below are looked up by the same layer ID.
  // It is made even for a layer whose index or type is then skipped.
  if (!layer.Blocks.empty()) mm->CreateMemoryHint(slot, layer.ID, layer.Blocks);
  if (layer.Index >= kLayerSlots) return Error();
  using F = types::LayerFormat;
  // Type 0 goes to the HUD list and type 1 to the GFX list, each with its own run of records in
  // memory.
  if (layer.Type == 0) {
    layer.Control = TextControl(i, layer, layer.Format == F::VrimhalTextBuffer);
    auto record = Record(mm, layer, slot, memory::cell::HUDLayerDescriptors);
    if (!record.Ok()) return record.Err();
    lists.HUD[layer.Index] = *record;
    return Error();
  }
  if (layer.Type != 1) return Error();
  // Remembered until the record exists, since the dirty mark belongs to the record and not to the
  // layer description.
  bool dirty = false;
  switch (layer.Format) {
    case F::LinearLowresBuffer:
      layer.Control = TextControl(i, layer, false);
      break;
    case F::VrimhalLowresBuffer:
      layer.Control = TextControl(i, layer, true);
      break;
    case F::VrimhalHiresBuffer: {
      memory::MemoryControlBlock slice = mm->GetHintedMemorySlice(slot, layer.ID);
      // Set before the slice is moved into the screen, as the local one must not be used after
      // that.
      slice.UseMM = true;
      layer.HControl = i.Helpers().NewHGRScreen(std::move(slice));
      dirty = true;
      break;
    }
    case F::LinearXtendedHiresBuffer:
      layer.HControl = i.Helpers().NewIndexedVideoBuffer(mm->GetHintedMemorySlice(slot, layer.ID), 280, 192);
      dirty = true;
      break;
    case F::VectorGraphicsBuffer: {
      auto region = memory::NewMappedRegionFromHint(mm, slot * memory::kSlotWords, static_cast<int>(layer.Base),
                                                    kVectorWords, types::String(layer.Format), layer.ID);
      layer.VControl = types::NewVectorBufferMapped(static_cast<int>(layer.Base), kVectorWords, *region);
      break;
    }
    case F::VrimhalDoubleHiresBuffer: {
      memory::MemoryControlBlock slice = mm->GetHintedMemorySlice(slot, layer.ID);
      slice.UseMM = true;
      layer.HControl = i.Helpers().NewDHGRScreen(std::move(slice));
      break;
    }
    // A format without a control still gets a record and a place in the list.
    default:
      break;
  }
  // Made after the switch, so that the layer handed over already has its control.
  auto record = Record(mm, layer, slot, memory::cell::GFXLayerDescriptors);
  if (!record.Ok()) return record.Err();
  if (dirty) (*record)->SetDirty(true);
  lists.GFX[layer.Index] = *record;
  return Error();
}

// The profile, and whether it is the slot's current one. The name is recorded
// even when the profile cannot be read.
Result<std::shared_ptr<const MachineSpec>> ReadProfile(HardwareHost& i, const std::string& specfile, bool& same) {
  const std::string current = i.GetSpec();
  kfmt::Printf("Existing spec %s, new spec %s\n", current, specfile);
  // Compared before SetSpec runs; afterwards the two names would always be equal and no profile
  // would ever count as new.
  same = current == specfile;
  i.SetSpec(specfile);
  return LoadSharedSpec(specfile);
}

}  // namespace

Result<std::shared_ptr<memory::Mappable>> FactoryProduce(MemoryMap* mm, int globalbase, int base,
                                                         const std::string& component, HardwareHost* ent,
                                                         const DeviceMisc& misc) {
  if (component == "apple2iochip") {
    auto chip = NewApple2IOChip(mm, globalbase, base, ent, &misc);
    if (!chip.Ok()) return chip.Err();
    return std::shared_ptr<memory::Mappable>(*chip);
  }
  if (component == "apple2zeropage") return std::shared_ptr<memory::Mappable>(NewApple2ZeroPage(mm, globalbase, base, ent));
  // Success with an empty pointer, which BuildDevices tells apart from a chip that failed to
  // build.
  return std::shared_ptr<memory::Mappable>();
}

// The order matters: the new unit is installed, then filled with the profile's blocks, then with
// the devices, and reset once it is complete. The first failure ends the build before the reset,
// and blocks registered by then stay in the unit.
Error BuildHardware(HardwareHost& i, const MachineSpec& ms, bool skipreset) {
  kfmt::Printf("NOT SKIPPING MACHINE\n");
  MemoryMap* mm = &i.GetMemoryMap();
  const int slot = static_cast<int>(i.GetMemIndex());
  // The old devices go with the old unit, whose blocks reach them, and no longer than it.
  mm->ClearInterpreterMappings(slot);
  auto unit = mm->InstallBlockMapper(slot, std::make_shared<memory::MemoryManagementUnit>());
  for (const RAMArea& area : ms.RAM) {
    klog::Printf("Processing memory allocation %s", area.Name);
    for (const RAMBlock& region : area.Regions) {
      auto block = MakeBlock(mm, area, region, slot);
      if (!block.Ok()) return block.Err();
      unit->Register(*block);
    }
  }
  // The devices register through the slot's installed unit, so this has to follow
  // InstallBlockMapper.
  if (Error err = BuildDevices(i, ms)) return err;
  unit->Reset(skipreset);
  // Listed after the reset, so the log shows the blocks active once the machine is ready.
  ListBlocks(*unit);
  return Error();
}

// Memory blocks are not rebuilt here: the unit stays, and only its devices are replaced before the
// reset.
Error BuildHardwareIO(HardwareHost& i, const MachineSpec& ms, bool skipreset) {
  kfmt::Printf("NOT SKIPPING MACHINE\n");
  if (Error err = BuildDevices(i, ms)) return err;
  i.GetMemoryMap().BlockMapper(static_cast<int>(i.GetMemIndex())).Reset(skipreset);
  return Error();
}

Result<LayerLists> LoadSpecToInterpreter(HardwareHost& i, const std::string& specfile) {
  bool same = false;
  auto ms = ReadProfile(i, specfile, same);
  if (!ms.Ok()) return ms.Err();
  if (!same) {
    if (Error err = BuildHardware(i, **ms, false)) return err;
  }
  // Indexes the profile does not use stay empty pointers, and of two layers with the same kind and
  // index the later one wins.
  LayerLists lists;
  for (const types::LayerSpec& layer : (*ms)->Layers) {
    if (Error err = BuildLayer(i, layer, lists)) return err;
  }
  // Done once every layer has been rebuilt, so that the chip looks up the new ones.
  ForgetChipLayers(i);
  return lists;
}

Error LoadIOToInterpreter(HardwareHost& i, const std::string& specfile) {
  bool same = false;
  auto ms = ReadProfile(i, specfile, same);
  if (!ms.Ok()) return ms.Err();
  // Checked after the read, so a profile that cannot be loaded is reported even when its name has
  // not changed.
  if (same) return Error();
  return BuildHardwareIO(i, **ms, false);
}

}  // namespace kestrodyn::hardware
