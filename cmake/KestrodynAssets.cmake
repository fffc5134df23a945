# The built-in file set is embedded into the program: every file under
# assets/ (except ROM sources under assets/rom/) under its path relative to
# assets/, and every ROM image assembled from its sources.

find_program(KESTRODYN_CA65 ca65 REQUIRED)
find_program(KESTRODYN_LD65 ld65 REQUIRED)

# kestrodyn_rom(<asset name> CONFIG <ld65 config> SOURCES <ca65 sources...>)
# Assembles a ROM image at build time and adds it to KESTRODYN_ROM_ENTRIES.
# Paths are relative to assets/.
function(kestrodyn_rom name)
  cmake_parse_arguments(KR "" "CONFIG" "SOURCES" ${ARGN})
  set(src ${PROJECT_SOURCE_DIR}/assets)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/generated/${name})
  set(objects)
  foreach(s ${KR_SOURCES})
    set(obj ${CMAKE_CURRENT_BINARY_DIR}/rom_objects/${s}.o)
    get_filename_component(objdir ${obj} DIRECTORY)
    get_filename_component(incdir ${src}/${s} DIRECTORY)
    add_custom_command(OUTPUT ${obj}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${objdir}
      COMMAND ${KESTRODYN_CA65} --cpu 65C02 -I ${incdir} --create-dep ${obj}.d -o ${obj} ${src}/${s}
      DEPENDS ${src}/${s}
      DEPFILE ${obj}.d
      COMMENT "Assembling ${s}"
      VERBATIM)
    list(APPEND objects ${obj})
  endforeach()
  get_filename_component(outdir ${out} DIRECTORY)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${outdir}
    COMMAND ${KESTRODYN_LD65} -C ${src}/${KR_CONFIG} -o ${out} ${objects}
    DEPENDS ${objects} ${src}/${KR_CONFIG}
    COMMENT "Linking ROM ${name}"
    VERBATIM)
  set(KESTRODYN_ROM_ENTRIES ${KESTRODYN_ROM_ENTRIES} "${name}=${out}" PARENT_SCOPE)
endfunction()

# kestrodyn_embed_assets(<out variable> ENTRIES <name=path>...)
# Writes an assembler file that includes each file's bytes and a C++ table
# naming them; sets <out variable> to the generated sources.
function(kestrodyn_embed_assets outvar)
  cmake_parse_arguments(KE "" "" "ENTRIES" ${ARGN})
  set(gen ${CMAKE_CURRENT_BINARY_DIR}/generated)
  set(asm ".section .rodata.kestrodyn_assets,\"a\"\n")
  set(decls "")
  set(rows "")
  set(deps "")
  set(i 0)
  foreach(entry ${KE_ENTRIES})
    string(FIND "${entry}" "=" eq)
    string(SUBSTRING "${entry}" 0 ${eq} name)
    math(EXPR from "${eq} + 1")
    string(SUBSTRING "${entry}" ${from} -1 path)
    string(APPEND asm ".balign 16\n.global kd_asset_${i}_start\n.global kd_asset_${i}_end\nkd_asset_${i}_start:\n.incbin \"${path}\"\nkd_asset_${i}_end:\n")
    string(APPEND decls "extern \"C\" const unsigned char kd_asset_${i}_start[];\nextern \"C\" const unsigned char kd_asset_${i}_end[];\n")
    string(APPEND rows "    Entry{\"${name}\", kd_asset_${i}_start, kd_asset_${i}_end},\n")
    list(APPEND deps ${path})
    math(EXPR i "${i} + 1")
  endforeach()
  string(APPEND asm ".section .note.GNU-stack,\"\",@progbits\n")
  file(CONFIGURE OUTPUT ${gen}/assets_data.S CONTENT "${asm}")
  file(CONFIGURE OUTPUT ${gen}/assets_index.cpp CONTENT
"// Generated from the contents of assets/.
#include \"assets/asset_entry.h\"

${decls}
namespace kestrodyn::assets {

const std::span<const Entry> kEntries = [] {
  static const std::array<Entry, ${i}> entries{{
${rows}  }};
  return std::span<const Entry>(entries);
}();

}  // namespace kestrodyn::assets
")
  set_source_files_properties(${gen}/assets_data.S PROPERTIES OBJECT_DEPENDS "${deps}")
  set(${outvar} ${gen}/assets_data.S ${gen}/assets_index.cpp PARENT_SCOPE)
endfunction()
