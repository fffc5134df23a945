// The key table: each dialect holds exactly its keys, each with an object of its own of the bound type, and the
// text a program writes finds the command.
#include "core/dialect/plus/registry.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "core/dialect/appleinteger/dialect_appleinteger.h"
#include "core/dialect/applesoft/dialect_applesoft.h"
#include "core/dialect/core_function.h"
#include "core/dialect/shell/dialect_shell.h"
#include "core/dialect/token_classes.h"
#include "core/interfaces/functioner.h"

namespace kestrodyn::plus {
namespace {

// The keys a dialect must hold, as it writes them.
std::set<std::string> KeysOf(DialectSet dialect) {
  std::set<std::string> keys;
  for (const Row& row : Rows()) {
    if (!(row.Dialects & dialect)) continue;
    const std::string family = (dialect & (kApplesoft | kInteger) ? "@" : "") + std::string(row.Family);
    keys.insert(family + "." + std::string(row.Name));
  }
  return keys;
}

void ExpectExactly(dialect::Dialect& d, DialectSet dialect) {
  std::set<std::string> held;
  std::set<interfaces::Functioner*> objects;
  for (const auto& [key, fn] : d.GetPlusFunctions().Content) {
    held.insert(key);
    ASSERT_TRUE(fn) << key;
    objects.insert(fn.get());
  }
  EXPECT_EQ(held, KeysOf(dialect));
  EXPECT_EQ(objects.size(), held.size()) << "every key has its own object";
}

TEST(Registry, EachDialectHoldsItsKeysWithAnObjectEach) {
  auto applesoft = applesoft::NewDialectApplesoft();
  ExpectExactly(*applesoft, kApplesoft);
  auto shell = shell::NewDialectShell();
  ExpectExactly(*shell, kShell);
  // Two dialects never share an object.
  auto other = applesoft::NewDialectApplesoft();
  for (const auto& [key, fn] : applesoft->GetPlusFunctions().Content)
    EXPECT_NE(fn, other->GetPlusFunctions().Get(key)) << key;
}

TEST(Registry, RowsAreWholeAndTheirTypesFound) {
  std::set<std::string> keys;
  for (const Row& row : Rows()) {
    const std::string key = std::string(row.Family) + "." + std::string(row.Name);
    EXPECT_TRUE(keys.insert(key).second) << "one row per key: " << key;
    EXPECT_TRUE(row.Name.ends_with("{")) << key;
    EXPECT_NE(row.Dialects, 0u) << key;
    ASSERT_TRUE(row.Make) << key;
    auto made = row.Make();
    ASSERT_TRUE(made) << key;
    EXPECT_NE(made, row.Make()) << "a new object each time: " << key;
    EXPECT_NE(made->GetName(), "unknown") << key;
    const Row* first = FindType(row.Type);
    ASSERT_TRUE(first) << row.Type;
    EXPECT_EQ(first->Type, row.Type);
  }
  EXPECT_EQ(FindType("PlusNoSuchCommand"), nullptr);
}

TEST(Registry, ProgramTextFindsTheCommand) {
  auto d = applesoft::NewDialectApplesoft();
  // Applesoft folds the text to lower case before the look-up.
  for (const char* text : {"@AUDIO.TONE{", "@audio.tone{", "@Audio.Tone{"}) {
    auto tl = d->Tokenize(runestring::Cast(std::string(text) + "1,2}"));
    ASSERT_GE(tl->Size(), 1) << text;
    EXPECT_EQ(tl->Get(0)->Type, types::TokenType::PLUSFUNCTION) << text;
  }
  // A key the dialect does not register is no command there.
  auto tl = d->Tokenize(runestring::Cast("@audio.nosuch{1}"));
  EXPECT_NE(tl->Get(0)->Type, types::TokenType::PLUSFUNCTION);
}

// Inside a command's braces a name and "=" set that parameter, whatever keyword the name spells (COLOR=, CONT,
// END, INPUT, LIST, GR ...): every parameter name of every command of a BASIC reaches the command by name, first or
// after a comma, in either case, and survives the program's image in memory.
template <class BASIC>
void ExpectEveryNameByName(BASIC& d, std::set<std::string>& seen) {
  using types::TokenType;
  auto types = [](const types::TokenList& tl) {
    std::vector<TokenType> out;
    for (const auto& t : tl.Content) out.push_back(t->Type);
    return out;
  };
  for (const auto& [key, fn] : d.GetPlusFunctions().Content) {
    auto* command = dynamic_cast<dialect::CoreFunction*>(fn.get());
    ASSERT_TRUE(command) << key;
    if (!command->GetRaw()) continue;
    for (const std::string& name : command->NamedParams) {
      seen.insert(name);
      for (const std::string& written : {name, dialect::Upper(name)}) {
        const std::string line = key + written + "=7}";
        auto tl = d.Tokenize(runestring::Cast(line));
        ASSERT_EQ(types(*tl), (std::vector{TokenType::PLUSFUNCTION, TokenType::VARIABLE, TokenType::ASSIGNMENT,
                                           TokenType::NUMBER, TokenType::CBRACKET}))
            << line;
        EXPECT_EQ(dialect::Lower(tl->Get(1)->Content), name) << line;
        const auto values = command->ParseParams(tl->SubList(1, 4));
        ASSERT_TRUE(values.contains(name) && values.at(name)) << line;
        EXPECT_EQ(values.at(name)->Content, "7") << line;
        EXPECT_EQ(types(*d.UnNTokenize(d.NTokenize(*tl))), types(*tl)) << line << " in the program's image";

        const std::string second = key + "1, " + written + " = 7}";
        auto after = d.Tokenize(runestring::Cast(second));
        ASSERT_EQ(after->Size(), 7) << second;
        EXPECT_EQ(after->Get(3)->Type, TokenType::VARIABLE) << second;
        EXPECT_EQ(after->Get(4)->Type, TokenType::ASSIGNMENT) << second;
      }
    }
  }
}

TEST(Registry, EveryParameterNameWorksByName) {
  std::set<std::string> seen;
  ExpectEveryNameByName(*applesoft::NewDialectApplesoft(), seen);
  ExpectEveryNameByName(*appleinteger::NewDialectAppleInteger(), seen);
  for (const char* name : {"color", "content", "end", "input", "file", "outfile", "start", "name"})
    EXPECT_TRUE(seen.contains(name)) << name;
}

// Outside a parameter's place a keyword stays a keyword: a comparison in a value, a name in a nested call's
// brackets, a keyword after the command.
TEST(Registry, KeywordsStayKeywordsOutsideAParametersPlace) {
  using types::TokenType;
  auto fp = applesoft::NewDialectApplesoft();
  struct Case {
    const char* line;
    size_t at;
    TokenType want;
  } cases[] = {
      {.line = "@color.fg{color=END}", .at = 3, .want = TokenType::KEYWORD},
      {.line = "@color.fg{PEEK(END=1)}", .at = 2, .want = TokenType::KEYWORD},
      {.line = "@color.fg{3}:COLOR=5", .at = 4, .want = TokenType::KEYWORD},
      {.line = "@color.fg{color=>3}", .at = 1, .want = TokenType::KEYWORD},
      {.line = "COLOR=3", .at = 0, .want = TokenType::KEYWORD},
  };
  for (const Case& c : cases) {
    auto tl = fp->Tokenize(runestring::Cast(c.line));
    ASSERT_GT(tl->Size(), c.at) << c.line;
    EXPECT_EQ(tl->Get(c.at)->Type, c.want) << c.line << " token " << c.at << " " << tl->Get(c.at)->Content;
  }
}

// The rows of the screen commands: cameras, cubes and layer positions, windows and cursors, pixel text and boxes,
// echo and wrap.
TEST(Registry, CameraCursorCubeAndTextRows) {
  constexpr DialectSet AI = kApplesoft | kInteger, AIL = AI | kLogo, ALL = AIL | kShell;
  const struct {
    const char* key;
    const char* type;
    DialectSet dialects;
  } rows[] = {
      {"camera.aspect{", "PlusCamAspect", AI},         {"camera.dolly{", "PlusCamDolly", AIL},
      {"camera.location{", "PlusCamLoc", AIL},         {"camera.lock{", "PlusCamLock", kLogo},
      {"camera.move{", "PlusCamMove", AIL},            {"camera.orbit{", "PlusCamOrbit", AIL},
      {"camera.params{", "PlusCameraSave", AI},        {"camera.pivpnt{", "PlusCamPivPnt", AIL},
      {"camera.reset{", "PlusCamReset", AIL},          {"camera.rotate{", "PlusCamAng", AIL},
      {"camera.select{", "PlusCamSelect", AIL},        {"camera.shake{", "PlusCamShake", AIL},
      {"camera.view{", "PlusCamView", AI},             {"camera.zoom{", "PlusCamZoom", AIL},
      {"cursor.hide{", "PlusHideCursor", AIL},         {"cursor.pop{", "PlusPopCursor", AIL},
      {"cursor.push{", "PlusPushCursor", AIL},         {"cursor.show{", "PlusShowCursor", AIL},
      {"gfx.cubegr{", "PlusCubeGR", AI},               {"gfx.cubeline{", "PlusCubeLine", AI},
      {"gfx.cubeplot{", "PlusCubePlot", AI},           {"layer.masterpos{", "PlusLayerGlobalPos", AIL},
      {"layer.pos{", "PlusLayerPos", AIL},             {"string.wrap{", "PlusTextWrap", AI},
      {"system.echo{", "PlusEcho", ALL},               {"system.noaspect{", "PlusBlockPC", AI},
      {"system.textbox{", "PlusDrawBox", AIL},         {"textdraw.color{", "PlusTextDrawColor", AI},
      {"textdraw.height{", "PlusTextDrawHeight", AI},  {"textdraw.inverse{", "PlusTextDrawInverse", AI},
      {"textdraw.pos{", "PlusTextDrawPos", AI},        {"textdraw.print{", "PlusTextDrawPrint", AI},
      {"textdraw.width{", "PlusTextDrawWidth", AI},    {"window.add{", "PlusAddWindow", AIL},
      {"window.use{", "PlusUseWindow", AIL},
  };
  for (const auto& want : rows) {
    const Row* found = nullptr;
    for (const Row& row : Rows())
      if (std::string(row.Family) + "." + std::string(row.Name) == want.key) found = &row;
    ASSERT_TRUE(found) << want.key;
    EXPECT_EQ(found->Type, want.type) << want.key;
    EXPECT_EQ(found->Dialects, want.dialects) << want.key;
  }
  // Logo's key is no command in Applesoft; the shell has the echo.
  auto applesoft = applesoft::NewDialectApplesoft();
  EXPECT_NE(applesoft->Tokenize(runestring::Cast("@camera.lock{1}"))->Get(0)->Type, types::TokenType::PLUSFUNCTION);
  EXPECT_EQ(applesoft->Tokenize(runestring::Cast("@camera.zoom{1}"))->Get(0)->Type, types::TokenType::PLUSFUNCTION);
  EXPECT_TRUE(shell::NewDialectShell()->GetPlusFunctions().Get("system.echo{"));
}

// A shell's own makers stand in for a row's type; a row they have nothing for is left out.
TEST(Registry, MakersChooseTheObjects) {
  dialect::Dialect d;
  int asked = 0;
  Register(d, kApplesoft, [&](const Row&) -> std::shared_ptr<interfaces::Functioner> {
    asked++;
    return nullptr;
  });
  EXPECT_EQ(asked, static_cast<int>(KeysOf(kApplesoft).size()));
  EXPECT_TRUE(d.GetPlusFunctions().Content.empty());
}

// The screen commands' rows: colours, fonts, images, render modes, palettes and line input.
TEST(Registry, ColourFontImageRenderAndInputRows) {
  constexpr DialectSet AI = kApplesoft | kInteger, AIL = AI | kLogo, ALL = AIL | kShell;
  const struct {
    const char* key;
    const char* type;
    DialectSet dialects;
  } rows[] = {
      {"color.bg{", "PlusBGColor", ALL},          {"color.cg{", "PlusCGColor", ALL},
      {"color.fg{", "PlusFGColor", ALL},          {"color.offset{", "PlusPaletteOffset", AI},
      {"color.rgba{", "PlusPaletteRGBA", AI},     {"font.bgcol{", "PlusBGColor", AIL},
      {"font.colrot{", "PlusRotPal", AI},         {"font.fgcol{", "PlusFGColor", AIL},
      {"font.reset{", "PlusFontReset", AIL},      {"font.shade{", "PlusShade", AI},
      {"font.size{", "PlusTextMode", AIL},        {"gfx.hgrpixel{", "PlusPixelSize", AI},
      {"image.backdrop{", "PlusBackdrop", AIL},   {"image.colorspace{", "PlusColorSpace", AI},
      {"image.draw{", "PlusPNG2HGR", AI},         {"image.splash{", "PlusSplash", AIL},
      {"imagemap.add{", "PlusImageMapAdd", AI},   {"imagemap.clear{", "PlusImageMapClear", AI},
      {"mode.font{", "PlusTextMode", ALL},        {"mode.hgr{", "PlusSwitchHGR", ALL},
      {"mode.video{", "PlusVideoMode", ALL},      {"png.colorspace{", "PlusColorSpace", kLogo},
      {"png.draw{", "PlusPNG2HGR", kLogo},        {"render.dhgr{", "PlusRenderDHGR", AI},
      {"render.hgr{", "PlusRenderHGR", AI},       {"system.locase{", "PlusAltCase", AIL},
      {"system.nbi{", "PlusInput", AIL},
  };
  auto applesoft = applesoft::NewDialectApplesoft();
  auto shell = shell::NewDialectShell();
  for (const auto& r : rows) {
    const Row* found = nullptr;
    for (const Row& row : Rows())
      if (std::string(row.Family) + "." + std::string(row.Name) == r.key) found = &row;
    ASSERT_TRUE(found) << r.key;
    EXPECT_EQ(found->Type, r.type) << r.key;
    EXPECT_EQ(found->Dialects, r.dialects) << r.key;
    EXPECT_EQ(applesoft->GetPlusFunctions().Get(std::string("@") + r.key) != nullptr, (r.dialects & kApplesoft) != 0)
        << r.key;
    EXPECT_EQ(shell->GetPlusFunctions().Get(r.key) != nullptr, (r.dialects & kShell) != 0) << r.key;
  }
  // One type under two keys: two objects, each with its own stack.
  auto bg = applesoft->GetPlusFunctions().Get("@color.bg{"), bgcol = applesoft->GetPlusFunctions().Get("@font.bgcol{");
  ASSERT_TRUE(bg && bgcol);
  EXPECT_NE(bg, bgcol);
  EXPECT_NE(bg->GetStack(), bgcol->GetStack());
}

}  // namespace
}  // namespace kestrodyn::plus
