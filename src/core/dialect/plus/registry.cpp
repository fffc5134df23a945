// The rows of the key table, in family order, and their registration.
#include "core/dialect/plus/plus_appdbconnect.h"
#include "core/dialect/plus/plus_appdbfetch.h"
#include "core/dialect/plus/plus_appdbprepare.h"
#include "core/dialect/plus/plus_appdbquery.h"
#include "core/dialect/plus/plus_appdbquerysub.h"
#include "core/dialect/plus/plus_appdbresultcount.h"
#include "core/dialect/plus/plus_appdbunsub.h"
#include "core/dialect/plus/plus_authlogin.h"
#include "core/dialect/plus/plus_authregister.h"
#include "core/dialect/plus/plus_bugclose.h"
#include "core/dialect/plus/plus_bugcomment.h"
#include "core/dialect/plus/plus_bugcreate.h"
#include "core/dialect/plus/plus_buglist.h"
#include "core/dialect/plus/plus_bugload.h"
#include "core/dialect/plus/plus_bugshow.h"
#include "core/dialect/plus/plus_displaymotd.h"
#include "core/dialect/plus/plus_getskv.h"
#include "core/dialect/plus/plus_getukv.h"
#include "core/dialect/plus/plus_grant.h"
#include "core/dialect/plus/plus_networkok.h"
#include "core/dialect/plus/plus_param.h"
#include "core/dialect/plus/plus_paramcount.h"
#include "core/dialect/plus/plus_programdir.h"
#include "core/dialect/plus/plus_projectclose.h"
#include "core/dialect/plus/plus_projectcreate.h"
#include "core/dialect/plus/plus_projectuse.h"
#include "core/dialect/plus/plus_revoke.h"
#include "core/dialect/plus/plus_setmotd.h"
#include "core/dialect/plus/plus_setskv.h"
#include "core/dialect/plus/plus_setukv.h"
#include "core/dialect/plus/plus_userdob.h"
#include "core/dialect/plus/plus_userfirstname.h"
#include "core/dialect/plus/plus_usergender.h"
#include "core/dialect/plus/plus_userlastname.h"
#include "core/dialect/plus/plus_username.h"
#include "core/dialect/plus/registry.h"

#include <string>
#include <vector>

#include "core/dialect/dialect.h"
#include "core/dialect/plus/plus_activate_slot.h"
#include "core/dialect/plus/plus_add_window.h"
#include "core/dialect/plus/plus_alloc_control.h"
#include "core/dialect/plus/plus_alt_case.h"
#include "core/dialect/plus/plus_assemble.h"
#include "core/dialect/plus/plus_audio_pause.h"
#include "core/dialect/plus/plus_audio_resume.h"
#include "core/dialect/plus/plus_audio_stop.h"
#include "core/dialect/plus/plus_backdrop.h"
#include "core/dialect/plus/plus_bg_color.h"
#include "core/dialect/plus/plus_block_pc.h"
#include "core/dialect/plus/plus_boot_time.h"
#include "core/dialect/plus/plus_cam_ang.h"
#include "core/dialect/plus/plus_cam_dolly.h"
#include "core/dialect/plus/plus_cam_loc.h"
#include "core/dialect/plus/plus_cam_lock.h"
#include "core/dialect/plus/plus_cam_move.h"
#include "core/dialect/plus/plus_cam_orbit.h"
#include "core/dialect/plus/plus_cam_piv_pnt.h"
#include "core/dialect/plus/plus_cam_ratio.h"
#include "core/dialect/plus/plus_cam_reset.h"
#include "core/dialect/plus/plus_cam_select.h"
#include "core/dialect/plus/plus_cam_shake.h"
#include "core/dialect/plus/plus_cam_view.h"
#include "core/dialect/plus/plus_cam_zoom.h"
#include "core/dialect/plus/plus_camera_save.h"
#include "core/dialect/plus/plus_catalog.h"
#include "core/dialect/plus/plus_cd.h"
#include "core/dialect/plus/plus_cg_color.h"
#include "core/dialect/plus/plus_color_space.h"
#include "core/dialect/plus/plus_connect.h"
#include "core/dialect/plus/plus_copy.h"
#include "core/dialect/plus/plus_cpu_throttle.h"
#include "core/dialect/plus/plus_cube_gr.h"
#include "core/dialect/plus/plus_cube_line.h"
#include "core/dialect/plus/plus_cube_plot.h"
#include "core/dialect/plus/plus_custom_sound.h"
#include "core/dialect/plus/plus_debug.h"
#include "core/dialect/plus/plus_delete.h"
#include "core/dialect/plus/plus_dir.h"
#include "core/dialect/plus/plus_disable_slot.h"
#include "core/dialect/plus/plus_disable_slot_v.h"
#include "core/dialect/plus/plus_disk_ii_insert.h"
#include "core/dialect/plus/plus_dosappend.h"
#include "core/dialect/plus/plus_doschain.h"
#include "core/dialect/plus/plus_dosclose.h"
#include "core/dialect/plus/plus_dosopen.h"
#include "core/dialect/plus/plus_dosread.h"
#include "core/dialect/plus/plus_doswrite.h"
#include "core/dialect/plus/plus_draw_box.h"
#include "core/dialect/plus/plus_echo.h"
#include "core/dialect/plus/plus_enable_slot.h"
#include "core/dialect/plus/plus_end_remotes.h"
#include "core/dialect/plus/plus_exit.h"
#include "core/dialect/plus/plus_feedback.h"
#include "core/dialect/plus/plus_fg_color.h"
#include "core/dialect/plus/plus_font_reset.h"
#include "core/dialect/plus/plus_get_controls.h"
#include "core/dialect/plus/plus_get_disk.h"
#include "core/dialect/plus/plus_get_msgs.h"
#include "core/dialect/plus/plus_get_remotes.h"
#include "core/dialect/plus/plus_hide_cursor.h"
#include "core/dialect/plus/plus_image_map_add.h"
#include "core/dialect/plus/plus_image_map_clear.h"
#include "core/dialect/plus/plus_input.h"
#include "core/dialect/plus/plus_input_switch.h"
#include "core/dialect/plus/plus_instrument.h"
#include "core/dialect/plus/plus_joy_toggle.h"
#include "core/dialect/plus/plus_layer_global_pos.h"
#include "core/dialect/plus/plus_layer_pos.h"
#include "core/dialect/plus/plus_logging.h"
#include "core/dialect/plus/plus_mem_peek.h"
#include "core/dialect/plus/plus_mem_poke.h"
#include "core/dialect/plus/plus_mem_range.h"
#include "core/dialect/plus/plus_meta_mod.h"
#include "core/dialect/plus/plus_mk_dir.h"
#include "core/dialect/plus/plus_monitor.h"
#include "core/dialect/plus/plus_mount.h"
#include "core/dialect/plus/plus_music.h"
#include "core/dialect/plus/plus_no_audio.h"
#include "core/dialect/plus/plus_no_break.h"
#include "core/dialect/plus/plus_no_restore.h"
#include "core/dialect/plus/plus_palette_offset.h"
#include "core/dialect/plus/plus_palette_rgba.h"
#include "core/dialect/plus/plus_pause.h"
#include "core/dialect/plus/plus_pixel_size.h"
#include "core/dialect/plus/plus_play.h"
#include "core/dialect/plus/plus_png2hgr.h"
#include "core/dialect/plus/plus_pop_cursor.h"
#include "core/dialect/plus/plus_pro_dos.h"
#include "core/dialect/plus/plus_push_cursor.h"
#include "core/dialect/plus/plus_reboot.h"
#include "core/dialect/plus/plus_record_play.h"
#include "core/dialect/plus/plus_record_slice.h"
#include "core/dialect/plus/plus_record_start.h"
#include "core/dialect/plus/plus_record_stop.h"
#include "core/dialect/plus/plus_render_dhgr.h"
#include "core/dialect/plus/plus_render_hgr.h"
#include "core/dialect/plus/plus_rot_pal.h"
#include "core/dialect/plus/plus_select_slot.h"
#include "core/dialect/plus/plus_send_msg.h"
#include "core/dialect/plus/plus_shade.h"
#include "core/dialect/plus/plus_share_command.h"
#include "core/dialect/plus/plus_share_input.h"
#include "core/dialect/plus/plus_show_cursor.h"
#include "core/dialect/plus/plus_slot_do.h"
#include "core/dialect/plus/plus_slot_id.h"
#include "core/dialect/plus/plus_sound.h"
#include "core/dialect/plus/plus_spawn.h"
#include "core/dialect/plus/plus_splash.h"
#include "core/dialect/plus/plus_switch_cpu.h"
#include "core/dialect/plus/plus_switch_hgr.h"
#include "core/dialect/plus/plus_test.h"
#include "core/dialect/plus/plus_text_draw_color.h"
#include "core/dialect/plus/plus_text_draw_height.h"
#include "core/dialect/plus/plus_text_draw_inverse.h"
#include "core/dialect/plus/plus_text_draw_pos.h"
#include "core/dialect/plus/plus_text_draw_print.h"
#include "core/dialect/plus/plus_text_draw_width.h"
#include "core/dialect/plus/plus_text_mode.h"
#include "core/dialect/plus/plus_text_wrap.h"
#include "core/dialect/plus/plus_thaw.h"
#include "core/dialect/plus/plus_transfer.h"
#include "core/dialect/plus/plus_trigger_def.h"
#include "core/dialect/plus/plus_txs.h"
#include "core/dialect/plus/plus_up_time.h"
#include "core/dialect/plus/plus_use_window.h"
#include "core/dialect/plus/plus_var_slot.h"
#include "core/dialect/plus/plus_video_mode.h"
#include "core/dialect/plus/plus_zero_page.h"

namespace kestrodyn::plus {

namespace {

// Builds the object for a class that needs no constructor arguments. The class is fixed as a
// template argument, so Make<PlusCopy> and Make<PlusDir> are two separate functions with one and
// the same signature, and rows of quite different classes can stand in one table and be called
// alike as row.Make(). A class used here must have an accessible default constructor and derive
// publicly from dialect::CoreFunction; otherwise its row does not compile.
template <class T>
std::shared_ptr<dialect::CoreFunction> Make() {
  // make_shared gives a shared_ptr<T>, which converts to the base pointer on return while its
  // control block still destroys the object as a T. Each call makes a new object and nothing is
  // cached here, so two registrations, or two rows of the same class, do not share what the object
  // holds in its own fields.
  return std::make_shared<T>();
}

// PlusBugCreate takes the kind of record in its constructor, but a row's Make is called without
// arguments, so the kind travels as a template argument instead. The bug row and the feature row
// for "create{" therefore name the same class in Type and carry different makers: code that tells
// rows apart by Type alone loses the difference between the two.
template <filerecord::BugType kType>
std::shared_ptr<dialect::CoreFunction> MakeBugCreate() {
  // kType is a compile-time constant at this point. The object gets its kind when it is built, so
  // the row that was registered settles whether it works as the bug or the feature variant, before
  // the function is ever run.
  return std::make_shared<PlusBugCreate>(kType);
}

// The same device for the list function. Of the six names that the bug and feature families share,
// create and list need it; close, comment, load and show use the plain Make<T>, so for those four
// both families get identically built objects, whose constructor is not told which family they
// stand for.
template <filerecord::BugType kType>
std::shared_ptr<dialect::CoreFunction> MakeBugList() {
  // Registering for a dialect that has both families builds two PlusBugList objects, one with
  // BugTypeBug and one with BugTypeFeature. A further kind needs a row with its own template
  // argument, not another maker function.
  return std::make_shared<PlusBugList>(kType);
}

// The two BASICs. Sets are joined with | here and tested with & in Register. No row in the table
// names one BASIC without the other, so a key offered in Applesoft is offered in Integer as well.
// Register looks at the same two flags when it decides on the "@" in front of the family.
constexpr DialectSet AI = kApplesoft | kInteger;
// The BASICs and Logo, without the shell. A row with this set ends up under two spellings,
// depending on the dialect being registered: cursor "hide{" goes in under "@cursor" for Applesoft
// and under plain "cursor" for Logo.
constexpr DialectSet AIL = AI | kLogo;
// One row uses this set: system "cputhrottle{". The BASICs reach the same class through cpu
// "throttle{", whose set is AI, so the two rows together cover all four dialects without giving
// any of them the function twice. Widening either set would break that split.
constexpr DialectSet LS = kLogo | kShell;
// Built on AIL, so a flag added to AIL reaches these rows too. A new dialect with a flag of its
// own matches no row until the flag is put into one of these sets or into single rows. The shell
// gets its keys from the color, dos, mode and system families; rows of the other families leave
// its flag out.
constexpr DialectSet ALL = AIL | kShell;

// One row per key; no pair of family and name occurs twice. Family is written without "@", Name
// with its trailing "{". Rows are sorted by family, then by name with the brace counted in: "{"
// follows the letters in ASCII, so "dosub{" stands before "do{" and "paramcount{" before "param{".
// A class may fill several rows, as an alias (dos "copy{" and "cp{") or under another family per
// dialect (image "draw{" for the BASICs, png "draw{" for Logo). The designated initialisers must
// follow the order of Row's members.
const Row kRows[] = {
    {.Family = "asm", .Name = "build{", .Type = "PlusAssemble", .Dialects = AI,
     .Make = Make<PlusAssemble>},
    {.Family = "audio", .Name = "instrument{", .Type = "PlusInstrument", .Dialects = AIL, .Make = Make<PlusInstrument>},
    {.Family = "audio", .Name = "music{", .Type = "PlusMusic", .Dialects = AIL, .Make = Make<PlusMusic>},
    {.Family = "audio", .Name = "pause{", .Type = "PlusAudioPause", .Dialects = AIL, .Make = Make<PlusAudioPause>},
    {.Family = "audio", .Name = "play{", .Type = "PlusPlay", .Dialects = AIL, .Make = Make<PlusPlay>},
    {.Family = "audio", .Name = "resume{", .Type = "PlusAudioResume", .Dialects = AIL, .Make = Make<PlusAudioResume>},
    {.Family = "audio", .Name = "sound{", .Type = "PlusCustomSound", .Dialects = AIL, .Make = Make<PlusCustomSound>},
    {.Family = "audio", .Name = "stop{", .Type = "PlusAudioStop", .Dialects = AIL, .Make = Make<PlusAudioStop>},
    {.Family = "audio", .Name = "tone{", .Type = "PlusSound", .Dialects = AIL, .Make = Make<PlusSound>},
    {.Family = "auth", .Name = "login{", .Type = "PlusAuthLogin", .Dialects = AI,
     .Make = Make<PlusAuthLogin>},
    {.Family = "auth", .Name = "register{", .Type = "PlusAuthRegister", .Dialects = AI,
     .Make = Make<PlusAuthRegister>},
    {.Family = "bug", .Name = "close{", .Type = "PlusBugClose", .Dialects = AIL,
     .Make = Make<PlusBugClose>},
    {.Family = "bug", .Name = "comment{", .Type = "PlusBugComment", .Dialects = AIL,
     .Make = Make<PlusBugComment>},
    {.Family = "bug", .Name = "create{", .Type = "PlusBugCreate", .Dialects = AIL,
     .Make = MakeBugCreate<filerecord::BugTypeBug>},
    {.Family = "bug", .Name = "list{", .Type = "PlusBugList", .Dialects = AIL,
     .Make = MakeBugList<filerecord::BugTypeBug>},
    {.Family = "bug", .Name = "load{", .Type = "PlusBugLoad", .Dialects = AIL,
     .Make = Make<PlusBugLoad>},
    {.Family = "bug", .Name = "show{", .Type = "PlusBugShow", .Dialects = AIL,
     .Make = Make<PlusBugShow>},
    {.Family = "camera", .Name = "aspect{", .Type = "PlusCamAspect", .Dialects = AI, .Make = Make<PlusCamAspect>},
    {.Family = "camera", .Name = "dolly{", .Type = "PlusCamDolly", .Dialects = AIL, .Make = Make<PlusCamDolly>},
    {.Family = "camera", .Name = "location{", .Type = "PlusCamLoc", .Dialects = AIL, .Make = Make<PlusCamLoc>},
    {.Family = "camera", .Name = "lock{", .Type = "PlusCamLock", .Dialects = kLogo, .Make = Make<PlusCamLock>},
    {.Family = "camera", .Name = "move{", .Type = "PlusCamMove", .Dialects = AIL, .Make = Make<PlusCamMove>},
    {.Family = "camera", .Name = "orbit{", .Type = "PlusCamOrbit", .Dialects = AIL, .Make = Make<PlusCamOrbit>},
    {.Family = "camera", .Name = "params{", .Type = "PlusCameraSave", .Dialects = AI, .Make = Make<PlusCameraSave>},
    {.Family = "camera", .Name = "pivpnt{", .Type = "PlusCamPivPnt", .Dialects = AIL, .Make = Make<PlusCamPivPnt>},
    {.Family = "camera", .Name = "reset{", .Type = "PlusCamReset", .Dialects = AIL, .Make = Make<PlusCamReset>},
    {.Family = "camera", .Name = "rotate{", .Type = "PlusCamAng", .Dialects = AIL, .Make = Make<PlusCamAng>},
    {.Family = "camera", .Name = "select{", .Type = "PlusCamSelect", .Dialects = AIL, .Make = Make<PlusCamSelect>},
    {.Family = "camera", .Name = "shake{", .Type = "PlusCamShake", .Dialects = AIL, .Make = Make<PlusCamShake>},
    {.Family = "camera", .Name = "view{", .Type = "PlusCamView", .Dialects = AI, .Make = Make<PlusCamView>},
    {.Family = "camera", .Name = "zoom{", .Type = "PlusCamZoom", .Dialects = AIL, .Make = Make<PlusCamZoom>},
    {.Family = "color", .Name = "bg{", .Type = "PlusBGColor", .Dialects = ALL, .Make = Make<PlusBGColor>},
    {.Family = "color", .Name = "cg{", .Type = "PlusCGColor", .Dialects = ALL, .Make = Make<PlusCGColor>},
    {.Family = "color", .Name = "fg{", .Type = "PlusFGColor", .Dialects = ALL, .Make = Make<PlusFGColor>},
    {.Family = "color", .Name = "offset{", .Type = "PlusPaletteOffset", .Dialects = AI,
     .Make = Make<PlusPaletteOffset>},
    {.Family = "color", .Name = "rgba{", .Type = "PlusPaletteRGBA", .Dialects = AI, .Make = Make<PlusPaletteRGBA>},
    {.Family = "cpu", .Name = "prodos{", .Type = "PlusProDOS", .Dialects = AI, .Make = Make<PlusProDOS>},
    {.Family = "cpu", .Name = "switch{", .Type = "PlusSwitchCPU", .Dialects = AI, .Make = Make<PlusSwitchCPU>},
    {.Family = "cpu", .Name = "throttle{", .Type = "PlusCPUThrottle", .Dialects = AI, .Make = Make<PlusCPUThrottle>},
    {.Family = "cpu", .Name = "txs{", .Type = "PlusTXS", .Dialects = AI, .Make = Make<PlusTXS>},
    {.Family = "cpu", .Name = "zeropage{", .Type = "PlusZeroPage", .Dialects = AI, .Make = Make<PlusZeroPage>},
    {.Family = "cursor", .Name = "hide{", .Type = "PlusHideCursor", .Dialects = AIL, .Make = Make<PlusHideCursor>},
    {.Family = "cursor", .Name = "pop{", .Type = "PlusPopCursor", .Dialects = AIL, .Make = Make<PlusPopCursor>},
    {.Family = "cursor", .Name = "push{", .Type = "PlusPushCursor", .Dialects = AIL, .Make = Make<PlusPushCursor>},
    {.Family = "cursor", .Name = "show{", .Type = "PlusShowCursor", .Dialects = AIL, .Make = Make<PlusShowCursor>},
    {.Family = "db", .Name = "connect{", .Type = "PlusAppDBConnect", .Dialects = AI,
     .Make = Make<PlusAppDBConnect>},
    {.Family = "db", .Name = "count{", .Type = "PlusAppDBResultCount", .Dialects = AI,
     .Make = Make<PlusAppDBResultCount>},
    {.Family = "db", .Name = "dosub{", .Type = "PlusAppDBQuerySub", .Dialects = AI,
     .Make = Make<PlusAppDBQuerySub>},
    {.Family = "db", .Name = "do{", .Type = "PlusAppDBQuery", .Dialects = AI,
     .Make = Make<PlusAppDBQuery>},
    {.Family = "db", .Name = "fetch{", .Type = "PlusAppDBFetch", .Dialects = AI,
     .Make = Make<PlusAppDBFetch>},
    {.Family = "db", .Name = "prepare{", .Type = "PlusAppDBPrepare", .Dialects = AI,
     .Make = Make<PlusAppDBPrepare>},
    {.Family = "db", .Name = "unsub{", .Type = "PlusAppDBUnsub", .Dialects = AI,
     .Make = Make<PlusAppDBUnsub>},
    {.Family = "debug", .Name = "log{", .Type = "PlusDebug", .Dialects = kLogo, .Make = Make<PlusDebug>},
    {.Family = "disk", .Name = "insert{", .Type = "PlusDiskIIInsert", .Dialects = AI, .Make = Make<PlusDiskIIInsert>},
    {.Family = "dos", .Name = "append{", .Type = "PlusDOSAPPEND", .Dialects = AIL,
     .Make = Make<PlusDOSAPPEND>},
    {.Family = "dos", .Name = "cd{", .Type = "PlusCd", .Dialects = ALL, .Make = Make<PlusCd>},
    {.Family = "dos", .Name = "chain{", .Type = "PlusDOSCHAIN", .Dialects = AIL,
     .Make = Make<PlusDOSCHAIN>},
    {.Family = "dos", .Name = "close{", .Type = "PlusDOSCLOSE", .Dialects = AIL,
     .Make = Make<PlusDOSCLOSE>},
    {.Family = "dos", .Name = "copy{", .Type = "PlusCopy", .Dialects = ALL, .Make = Make<PlusCopy>},
    {.Family = "dos", .Name = "cp{", .Type = "PlusCopy", .Dialects = ALL, .Make = Make<PlusCopy>},
    {.Family = "dos", .Name = "del{", .Type = "PlusDelete", .Dialects = ALL, .Make = Make<PlusDelete>},
    {.Family = "dos", .Name = "dir{", .Type = "PlusDir", .Dialects = ALL, .Make = Make<PlusDir>},
    {.Family = "dos", .Name = "grant{", .Type = "PlusGrant", .Dialects = ALL, .Make = Make<PlusGrant>},
    {.Family = "dos", .Name = "ls{", .Type = "PlusDir", .Dialects = ALL, .Make = Make<PlusDir>},
    {.Family = "dos", .Name = "meta{", .Type = "PlusMetaMod", .Dialects = AIL,
     .Make = Make<PlusMetaMod>},
    {.Family = "dos", .Name = "mkdir{", .Type = "PlusMkDir", .Dialects = ALL, .Make = Make<PlusMkDir>},
    {.Family = "dos", .Name = "mount{", .Type = "PlusMount", .Dialects = AI, .Make = Make<PlusMount>},
    {.Family = "dos", .Name = "open{", .Type = "PlusDOSOPEN", .Dialects = AIL,
     .Make = Make<PlusDOSOPEN>},
    {.Family = "dos", .Name = "paramcount{", .Type = "PlusParamCount", .Dialects = ALL,
     .Make = Make<PlusParamCount>},
    {.Family = "dos", .Name = "param{", .Type = "PlusParam", .Dialects = ALL, .Make = Make<PlusParam>},
    {.Family = "dos", .Name = "programdir{", .Type = "PlusProgramDir", .Dialects = ALL,
     .Make = Make<PlusProgramDir>},
    {.Family = "dos", .Name = "read{", .Type = "PlusDOSREAD", .Dialects = AIL,
     .Make = Make<PlusDOSREAD>},
    {.Family = "dos", .Name = "revoke{", .Type = "PlusRevoke", .Dialects = ALL,
     .Make = Make<PlusRevoke>},
    {.Family = "dos", .Name = "rm{", .Type = "PlusDelete", .Dialects = ALL, .Make = Make<PlusDelete>},
    {.Family = "dos", .Name = "write{", .Type = "PlusDOSWRITE", .Dialects = AIL,
     .Make = Make<PlusDOSWRITE>},
    {.Family = "feature", .Name = "close{", .Type = "PlusBugClose", .Dialects = AIL,
     .Make = Make<PlusBugClose>},
    {.Family = "feature", .Name = "comment{", .Type = "PlusBugComment", .Dialects = AIL,
     .Make = Make<PlusBugComment>},
    {.Family = "feature", .Name = "create{", .Type = "PlusBugCreate", .Dialects = AIL,
     .Make = MakeBugCreate<filerecord::BugTypeFeature>},
    {.Family = "feature", .Name = "list{", .Type = "PlusBugList", .Dialects = AIL,
     .Make = MakeBugList<filerecord::BugTypeFeature>},
    {.Family = "feature", .Name = "load{", .Type = "PlusBugLoad", .Dialects = AIL,
     .Make = Make<PlusBugLoad>},
    {.Family = "feature", .Name = "show{", .Type = "PlusBugShow", .Dialects = AIL,
     .Make = Make<PlusBugShow>},
    {.Family = "font", .Name = "bgcol{", .Type = "PlusBGColor", .Dialects = AIL, .Make = Make<PlusBGColor>},
    {.Family = "font", .Name = "colrot{", .Type = "PlusRotPal", .Dialects = AI, .Make = Make<PlusRotPal>},
    {.Family = "font", .Name = "fgcol{", .Type = "PlusFGColor", .Dialects = AIL, .Make = Make<PlusFGColor>},
    {.Family = "font", .Name = "reset{", .Type = "PlusFontReset", .Dialects = AIL, .Make = Make<PlusFontReset>},
    {.Family = "font", .Name = "shade{", .Type = "PlusShade", .Dialects = AI, .Make = Make<PlusShade>},
    {.Family = "font", .Name = "size{", .Type = "PlusTextMode", .Dialects = AIL, .Make = Make<PlusTextMode>},
    {.Family = "gfx", .Name = "cubegr{", .Type = "PlusCubeGR", .Dialects = AI, .Make = Make<PlusCubeGR>},
    {.Family = "gfx", .Name = "cubeline{", .Type = "PlusCubeLine", .Dialects = AI, .Make = Make<PlusCubeLine>},
    {.Family = "gfx", .Name = "cubeplot{", .Type = "PlusCubePlot", .Dialects = AI, .Make = Make<PlusCubePlot>},
    {.Family = "gfx", .Name = "hgrpixel{", .Type = "PlusPixelSize", .Dialects = AI, .Make = Make<PlusPixelSize>},
    {.Family = "image", .Name = "backdrop{", .Type = "PlusBackdrop", .Dialects = AIL, .Make = Make<PlusBackdrop>},
    {.Family = "image", .Name = "colorspace{", .Type = "PlusColorSpace", .Dialects = AI,
     .Make = Make<PlusColorSpace>},
    {.Family = "image", .Name = "draw{", .Type = "PlusPNG2HGR", .Dialects = AI, .Make = Make<PlusPNG2HGR>},
    {.Family = "image", .Name = "splash{", .Type = "PlusSplash", .Dialects = AIL, .Make = Make<PlusSplash>},
    {.Family = "imagemap", .Name = "add{", .Type = "PlusImageMapAdd", .Dialects = AI, .Make = Make<PlusImageMapAdd>},
    {.Family = "imagemap", .Name = "clear{", .Type = "PlusImageMapClear", .Dialects = AI,
     .Make = Make<PlusImageMapClear>},
    {.Family = "layer", .Name = "masterpos{", .Type = "PlusLayerGlobalPos", .Dialects = AIL,
     .Make = Make<PlusLayerGlobalPos>},
    {.Family = "layer", .Name = "pos{", .Type = "PlusLayerPos", .Dialects = AIL, .Make = Make<PlusLayerPos>},
    {.Family = "log", .Name = "debug{", .Type = "PlusDebug", .Dialects = AI, .Make = Make<PlusDebug>},
    {.Family = "log", .Name = "mode{", .Type = "PlusLogging", .Dialects = AI, .Make = Make<PlusLogging>},
    {.Family = "mem", .Name = "peek{", .Type = "PlusMemPeek", .Dialects = AI, .Make = Make<PlusMemPeek>},
    {.Family = "mem", .Name = "poke{", .Type = "PlusMemPoke", .Dialects = AI, .Make = Make<PlusMemPoke>},
    {.Family = "mem", .Name = "range{", .Type = "PlusMemRange", .Dialects = AI, .Make = Make<PlusMemRange>},
    {.Family = "mode", .Name = "font{", .Type = "PlusTextMode", .Dialects = ALL, .Make = Make<PlusTextMode>},
    {.Family = "mode", .Name = "hgr{", .Type = "PlusSwitchHGR", .Dialects = ALL, .Make = Make<PlusSwitchHGR>},
    {.Family = "mode", .Name = "video{", .Type = "PlusVideoMode", .Dialects = ALL, .Make = Make<PlusVideoMode>},
    {.Family = "paddle", .Name = "swap{", .Type = "PlusJoyToggle", .Dialects = AIL, .Make = Make<PlusJoyToggle>},
    {.Family = "png", .Name = "colorspace{", .Type = "PlusColorSpace", .Dialects = kLogo,
     .Make = Make<PlusColorSpace>},
    {.Family = "png", .Name = "draw{", .Type = "PlusPNG2HGR", .Dialects = kLogo, .Make = Make<PlusPNG2HGR>},
    {.Family = "project", .Name = "close{", .Type = "PlusProjectClose", .Dialects = AIL,
     .Make = Make<PlusProjectClose>},
    {.Family = "project", .Name = "new{", .Type = "PlusProjectCreate", .Dialects = AIL,
     .Make = Make<PlusProjectCreate>},
    {.Family = "project", .Name = "use{", .Type = "PlusProjectUse", .Dialects = AIL,
     .Make = Make<PlusProjectUse>},
    {.Family = "render", .Name = "dhgr{", .Type = "PlusRenderDHGR", .Dialects = AI, .Make = Make<PlusRenderDHGR>},
    {.Family = "render", .Name = "hgr{", .Type = "PlusRenderHGR", .Dialects = AI, .Make = Make<PlusRenderHGR>},
    {.Family = "share", .Name = "command{", .Type = "PlusShareCommand", .Dialects = AI,
     .Make = Make<PlusShareCommand>},
    {.Family = "share", .Name = "connect{", .Type = "PlusConnect", .Dialects = AIL,
     .Make = Make<PlusConnect>},
    {.Family = "share", .Name = "controls{", .Type = "PlusAllocControl", .Dialects = AI,
     .Make = Make<PlusAllocControl>},
    {.Family = "share", .Name = "endremotes{", .Type = "PlusEndRemotes", .Dialects = AI,
     .Make = Make<PlusEndRemotes>},
    {.Family = "share", .Name = "getcontrol{", .Type = "PlusGetControls", .Dialects = AIL,
     .Make = Make<PlusGetControls>},
    {.Family = "share", .Name = "getmessages{", .Type = "PlusGetMsgs", .Dialects = AIL,
     .Make = Make<PlusGetMsgs>},
    {.Family = "share", .Name = "getremotes{", .Type = "PlusGetRemotes", .Dialects = AIL,
     .Make = Make<PlusGetRemotes>},
    {.Family = "share", .Name = "input{", .Type = "PlusShareInput", .Dialects = AI,
     .Make = Make<PlusShareInput>},
    {.Family = "share", .Name = "sendmessage{", .Type = "PlusSendMsg", .Dialects = AIL,
     .Make = Make<PlusSendMsg>},
    {.Family = "share", .Name = "transfer{", .Type = "PlusTransfer", .Dialects = AI,
     .Make = Make<PlusTransfer>},
    {.Family = "slot", .Name = "disable{", .Type = "PlusDisableSlotV", .Dialects = AI, .Make = Make<PlusDisableSlotV>},
    {.Family = "slot", .Name = "enable{", .Type = "PlusEnableSlot", .Dialects = AI, .Make = Make<PlusEnableSlot>},
    {.Family = "slot", .Name = "exec{", .Type = "PlusSlotDo", .Dialects = AI, .Make = Make<PlusSlotDo>},
    {.Family = "slot", .Name = "id{", .Type = "PlusSlotID", .Dialects = AI, .Make = Make<PlusSlotID>},
    {.Family = "slot", .Name = "select{", .Type = "PlusSelectSlot", .Dialects = AI, .Make = Make<PlusSelectSlot>},
    {.Family = "string", .Name = "wrap{", .Type = "PlusTextWrap", .Dialects = AI, .Make = Make<PlusTextWrap>},
    {.Family = "system", .Name = "boottime{", .Type = "PlusBootTime", .Dialects = ALL, .Make = Make<PlusBootTime>},
    {.Family = "system", .Name = "catalog{", .Type = "PlusCatalog", .Dialects = AI, .Make = Make<PlusCatalog>},
    {.Family = "system", .Name = "connect{", .Type = "PlusConnect", .Dialects = kShell,
     .Make = Make<PlusConnect>},
    {.Family = "system", .Name = "cputhrottle{", .Type = "PlusCPUThrottle", .Dialects = LS,
     .Make = Make<PlusCPUThrottle>},
    {.Family = "system", .Name = "disableslot{", .Type = "PlusDisableSlot", .Dialects = AI,
     .Make = Make<PlusDisableSlot>},
    {.Family = "system", .Name = "echo{", .Type = "PlusEcho", .Dialects = ALL, .Make = Make<PlusEcho>},
    {.Family = "system", .Name = "exit{", .Type = "PlusExit", .Dialects = ALL, .Make = Make<PlusExit>},
    {.Family = "system", .Name = "feedback{", .Type = "PlusFeedback", .Dialects = AI,
     .Make = Make<PlusFeedback>},
    {.Family = "system", .Name = "getdisk{", .Type = "PlusGetDisk", .Dialects = AI, .Make = Make<PlusGetDisk>},
    {.Family = "system", .Name = "getkey{", .Type = "PlusGetSKV", .Dialects = AI,
     .Make = Make<PlusGetSKV>},
    {.Family = "system", .Name = "hasnetwork{", .Type = "PlusNetworkOK", .Dialects = AI,
     .Make = Make<PlusNetworkOK>},
    {.Family = "system", .Name = "ignoreaudio{", .Type = "PlusNoAudio", .Dialects = AI, .Make = Make<PlusNoAudio>},
    {.Family = "system", .Name = "locase{", .Type = "PlusAltCase", .Dialects = AIL, .Make = Make<PlusAltCase>},
    {.Family = "system", .Name = "monitor{", .Type = "PlusMonitor", .Dialects = AI, .Make = Make<PlusMonitor>},
    {.Family = "system", .Name = "nbi{", .Type = "PlusInput", .Dialects = AIL, .Make = Make<PlusInput>},
    {.Family = "system", .Name = "new{", .Type = "PlusActivateSlot", .Dialects = AIL, .Make = Make<PlusActivateSlot>},
    {.Family = "system", .Name = "noaspect{", .Type = "PlusBlockPC", .Dialects = AI, .Make = Make<PlusBlockPC>},
    {.Family = "system", .Name = "nobreak{", .Type = "PlusNoBreak", .Dialects = ALL, .Make = Make<PlusNoBreak>},
    {.Family = "system", .Name = "norestore{", .Type = "PlusNoRestore", .Dialects = AI, .Make = Make<PlusNoRestore>},
    {.Family = "system", .Name = "pause{", .Type = "PlusPause", .Dialects = ALL, .Make = Make<PlusPause>},
    {.Family = "system", .Name = "reboot{", .Type = "PlusReboot", .Dialects = AI, .Make = Make<PlusReboot>},
    {.Family = "system", .Name = "setkey{", .Type = "PlusSetSKV", .Dialects = AI,
     .Make = Make<PlusSetSKV>},
    {.Family = "system", .Name = "setmotd{", .Type = "PlusSetMOTD", .Dialects = AI,
     .Make = Make<PlusSetMOTD>},
    {.Family = "system", .Name = "shim{", .Type = "PlusTest", .Dialects = ALL, .Make = Make<PlusTest>},
    {.Family = "system", .Name = "showmotd{", .Type = "PlusDisplayMOTD", .Dialects = AI,
     .Make = Make<PlusDisplayMOTD>},
    {.Family = "system", .Name = "spawn{", .Type = "PlusSpawn", .Dialects = ALL, .Make = Make<PlusSpawn>},
    {.Family = "system", .Name = "switch{", .Type = "PlusInputSwitch", .Dialects = AIL, .Make = Make<PlusInputSwitch>},
    {.Family = "system", .Name = "textbox{", .Type = "PlusDrawBox", .Dialects = AIL, .Make = Make<PlusDrawBox>},
    {.Family = "system", .Name = "thaw{", .Type = "PlusThaw", .Dialects = AI, .Make = Make<PlusThaw>},
    {.Family = "system", .Name = "uptime{", .Type = "PlusUpTime", .Dialects = ALL, .Make = Make<PlusUpTime>},
    {.Family = "textdraw", .Name = "color{", .Type = "PlusTextDrawColor", .Dialects = AI,
     .Make = Make<PlusTextDrawColor>},
    {.Family = "textdraw", .Name = "height{", .Type = "PlusTextDrawHeight", .Dialects = AI,
     .Make = Make<PlusTextDrawHeight>},
    {.Family = "textdraw", .Name = "inverse{", .Type = "PlusTextDrawInverse", .Dialects = AI,
     .Make = Make<PlusTextDrawInverse>},
    {.Family = "textdraw", .Name = "pos{", .Type = "PlusTextDrawPos", .Dialects = AI, .Make = Make<PlusTextDrawPos>},
    {.Family = "textdraw", .Name = "print{", .Type = "PlusTextDrawPrint", .Dialects = AI,
     .Make = Make<PlusTextDrawPrint>},
    {.Family = "textdraw", .Name = "width{", .Type = "PlusTextDrawWidth", .Dialects = AI,
     .Make = Make<PlusTextDrawWidth>},
    {.Family = "trigger", .Name = "def{", .Type = "PlusTriggerDef", .Dialects = AI, .Make = Make<PlusTriggerDef>},
    {.Family = "user", .Name = "changepassword{", .Type = "PlusUserDOB", .Dialects = AIL,
     .Make = Make<PlusUserDOB>},
    {.Family = "user", .Name = "dob{", .Type = "PlusUserDOB", .Dialects = AIL,
     .Make = Make<PlusUserDOB>},
    {.Family = "user", .Name = "firstname{", .Type = "PlusUserFirstname", .Dialects = AIL,
     .Make = Make<PlusUserFirstname>},
    {.Family = "user", .Name = "gender{", .Type = "PlusUserGender", .Dialects = AIL,
     .Make = Make<PlusUserGender>},
    {.Family = "user", .Name = "getkey{", .Type = "PlusGetUKV", .Dialects = AI,
     .Make = Make<PlusGetUKV>},
    {.Family = "user", .Name = "lastname{", .Type = "PlusUserLastname", .Dialects = AI,
     .Make = Make<PlusUserLastname>},
    {.Family = "user", .Name = "name{", .Type = "PlusUserName", .Dialects = AI,
     .Make = Make<PlusUserName>},
    {.Family = "user", .Name = "setkey{", .Type = "PlusSetUKV", .Dialects = AI,
     .Make = Make<PlusSetUKV>},
    {.Family = "var", .Name = "slot{", .Type = "PlusVarSlot", .Dialects = AI, .Make = Make<PlusVarSlot>},
    {.Family = "video", .Name = "play{", .Type = "PlusRecordPlay", .Dialects = AI, .Make = Make<PlusRecordPlay>},
    {.Family = "video", .Name = "record{", .Type = "PlusRecordStart", .Dialects = AI, .Make = Make<PlusRecordStart>},
    {.Family = "video", .Name = "slice{", .Type = "PlusRecordSlice", .Dialects = AI, .Make = Make<PlusRecordSlice>},
    {.Family = "video", .Name = "stop{", .Type = "PlusRecordStop", .Dialects = AI, .Make = Make<PlusRecordStop>},
    {.Family = "window", .Name = "add{", .Type = "PlusAddWindow", .Dialects = AIL, .Make = Make<PlusAddWindow>},
    {.Family = "window", .Name = "use{", .Type = "PlusUseWindow", .Dialects = AIL, .Make = Make<PlusUseWindow>},
};

}  // namespace

// A view of the static table, not a copy: pointers into it stay valid until the program ends, and
// the rows cannot be changed through it. It holds every row whatever its dialect, so a caller that
// wants the keys of one dialect has to test Dialects itself, as Register does. Aliases show up as
// separate rows: PlusDir comes by once for "dir{" and once for "ls{".
std::span<const Row> Rows() { return kRows; }

// Looks a row up by its class name, not by its key. Class names repeat in the table, and the first
// row answers, so the Family, Name and Dialects of the result describe that one row and not all
// uses of the class. "PlusConnect" gives the share row, whose set lacks the shell, although a
// system row offers the class there; "PlusBugCreate" gives the bug row and with it the maker for
// BugTypeBug, never the feature one. Code that needs a particular key has to walk Rows() and
// compare Family and Name.
const Row* FindType(std::string_view type) {
  // The scan stops at the first match, so moving rows can change the answer: "PlusDebug" finds the
  // Logo row because family "debug" stands ahead of "log", and "PlusUserDOB" finds
  // "changepassword{" ahead of "dob{". The loop variable must stay a reference, since the function
  // returns its address; the address of a copy would dangle as soon as the function ends.
  for (const Row& row : kRows)
    if (row.Type == type) return &row;
  // Null is the one sign of an unknown class, so the result has to be tested before it is used.
  // The comparison is exact and minds upper and lower case: "PlusCd" is found, while "PlusCD" and
  // the key name "cd{" are not. An empty text finds nothing, because each row has a Type.
  return nullptr;
}

// The plain registration, in which each matching row builds its object with its own Make. It
// supplies just the maker and leaves the choice of rows, the prefix and the order to the overload
// below, so that a change to those rules holds for both ways of registering.
void Register(dialect::Dialect& d, DialectSet dialect) {
  // The return type is spelled out because row.Make() gives a shared_ptr<CoreFunction> while this
  // maker answers with the Functioner interface; the conversion happens at the lambda's return.
  // The Maker made from the lambda is a temporary that lives until this call ends, which is long
  // enough because the other overload calls it inside its loop and does not keep it. The third
  // argument selects that overload, so this is not a recursion.
  Register(d, dialect, [](const Row& row) -> std::shared_ptr<interfaces::Functioner> { return row.Make(); });
}

// Registers with d the rows that share at least one flag with dialect, each built through make.
// The maker is given the whole row, so it can hand out an object of its own for some keys and fall
// back on row.Make() for the rest, or answer null to leave a key out. It is called once per
// matching row. An empty set matches no row and registers nothing. A second call on the same d
// hands over the same families and names again with newly made objects; earlier registrations are
// not looked at here.
void Register(dialect::Dialect& d, DialectSet dialect, const Maker& make) {
  // The prefix is settled once, from the set passed in and not from the single row. For kApplesoft
  // the row mode "hgr{" goes in under "@mode", for kShell under "mode". The set should therefore
  // hold one dialect, or just the two BASICs: with kApplesoft | kLogo each matching row would get
  // the "@", even camera "lock{", which is there for Logo alone.
  const std::string prefix = (dialect & (kApplesoft | kInteger)) ? "@" : "";
  // Table order is also the order in which make is called and d receives the functions. The rows
  // are only read, so the same table can serve one dialect after another; what is new in each call
  // is the objects.
  for (const Row& row : kRows) {
    // One shared flag is enough; the row need not cover the whole of dialect. For kLogo an AIL row
    // passes, because (kApplesoft | kInteger | kLogo) & kLogo is not zero, while an AI row gives
    // zero and is skipped. The test comes before make, so no object is built, and no constructor
    // runs, for a key the dialect does not get.
    if (!(row.Dialects & dialect)) continue;
    // A null from make drops this key without an error, and the loop goes on with the next row.
    // Family and name are passed as two strings: dos "cp{" for Applesoft arrives as "@dos" and
    // "cp{", with the brace still in the name. The pointer is moved because fn is not needed
    // again, so the loop keeps no share in the object. With the rows' own makers, aliases arrive
    // as separate objects: "copy{" and "cp{" each bring a PlusCopy of their own.
    if (auto fn = make(row)) d.AddPlusFunction(prefix + std::string(row.Family), std::string(row.Name), std::move(fn));
  }
}

}  // namespace kestrodyn::plus
