// The menu utilities on menus loaded from the test program's menu resources (menu 500,
// tests/kernel/data/menus.resources) and from a language module.
#include "kernel/menus.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kernel/printf.h"
#include "platform/library.h"
#include "tests/kernel/german_lang_fixture.h"

namespace {

// A menu written as text: items by position, "-" for a separator, a sub-menu as its
// title and its items in braces, a greyed item with a trailing "~".
std::u16string describe(HMENU menu) {
  std::u16string out;
  const int n = GetMenuItemCount(menu);
  for (int i = 0; i < n; ++i) {
    if (i) out += u", ";
    const UINT state = GetMenuState(menu, UINT(i), MF_BYPOSITION);
    WCHAR text[300] = {};
    GetMenuStringW(menu, UINT(i), text, 300, MF_BYPOSITION);
    if (HMENU sub = GetSubMenu(menu, i)) {
      out += std::u16string(text) + u" {" + describe(sub) + u"}";
    } else if (state & MF_SEPARATOR) {
      out += u"-";
    } else {
      out += text;
    }
    if ((state & MF_GRAYED) && !(state & MF_SEPARATOR)) out += u"~";
  }
  return out;
}

struct MenuTest : GermanLangTest {
  HMENU menu = nullptr;
  void TearDown() override {
    if (menu) DestroyMenu(menu);
    GermanLangTest::TearDown();
  }
  HMENU load(HQVLANG h) {
    if (menu) DestroyMenu(menu);
    menu = QvLoadMenu(h, MAKEINTRESOURCEW(500));
    return menu;
  }
};

const char16_t kLoaded[] =
    u"^*File {Open, -, -, Close, ^*Recent {One~, Two}, -, Tools {Cull me, Cull me too}}, "
    u"Edit $(QvMenuTok) {Cut~, Copy $(QvMenuTok) %s %n %d 100%%}, ^*Help";

}  // namespace

TEST_F(MenuTest, LoadingStripsTheMarkerFromCommandsInsideSubMenusOnly) {
  ASSERT_NE(load(open()), nullptr);
  // The top-level command and the sub-menus' titles keep "^*"; the greyed "^*One" keeps
  // its state with its new text.
  EXPECT_EQ(describe(menu), kLoaded);
  EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 0), 0), 101u);

  EXPECT_EQ(QvLoadMenu(handles[0], MAKEINTRESOURCEW(599)), nullptr);
  EXPECT_EQ(QvLoadMenu(nullptr, MAKEINTRESOURCEW(500)), nullptr);
}

TEST_F(MenuTest, ALanguageModuleInUseServesItsOwnMenuAndFallsBackToTheBase) {
  HQVLANG h = german();
  ASSERT_NE(load(h), nullptr);
  EXPECT_EQ(describe(menu), u"Datei {\u00D6ffnen, Schlie\u00DFen}");
  h->languageId = 0x411;  // the language module has no Japanese menu: the program's serves
  ASSERT_NE(load(h), nullptr);
  EXPECT_EQ(describe(menu), kLoaded);
  h->languageInUse = 0;
  h->languageId = 0x407;
  ASSERT_NE(load(h), nullptr);
  EXPECT_EQ(describe(menu), kLoaded);
}

TEST_F(MenuTest, CullingDeletesTheListedCommandsUpToTheFirstZero) {
  struct Case {
    const char* name;
    std::vector<UINT> ids;
    INT32 count;
    INT32 clean;
    const char16_t* result;
  } cases[] = {
      {"up to the first 0",
       {101, 0, 102},
       3,
       0,
       u"^*File {-, -, Close, ^*Recent {One~, Two}, -, Tools {Cull me, Cull me too}}, "
       u"Edit $(QvMenuTok) {Cut~, Copy $(QvMenuTok) %s %n %d 100%%}, ^*Help"},
      {"count stops first",
       {201, 202, 300},
       1,
       0,
       u"^*File {Open, -, -, Close, ^*Recent {One~, Two}, -, Tools {Cull me, Cull me too}}, "
       u"Edit $(QvMenuTok) {Copy $(QvMenuTok) %s %n %d 100%%}, ^*Help"},
      {"negative count: to the 0",
       {300, 111, 0},
       -1,
       0,
       u"^*File {Open, -, -, Close, ^*Recent {Two}, -, Tools {Cull me, Cull me too}}, "
       u"Edit $(QvMenuTok) {Cut~, Copy $(QvMenuTok) %s %n %d 100%%}"},
      // An emptied sub-menu goes, and so does the separator it leaves at its parent's end;
      // the doubled separator loses one.
      {"cleaned",
       {121, 122, 0},
       -1,
       1,
       u"^*File {Open, -, Close, ^*Recent {One~, Two}}, Edit $(QvMenuTok) {Cut~, Copy $(QvMenuTok) %s %n %d 100%%}, "
       u"^*Help"},
      {"cleaned to nothing below", {101, 102, 111, 112, 121, 122, 201, 202, 0}, -1, 1, u"^*Help"},
  };
  HQVLANG h = open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(load(h), nullptr);
    QvCullMenu(menu, c.ids.data(), c.count, c.clean);
    EXPECT_EQ(describe(menu), c.result);
  }
  DestroyMenu(menu);
  menu = QvLoadCulledMenu(h, MAKEINTRESOURCEW(500), std::vector<UINT>{300, 0}.data(), -1, 1);
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(GetMenuItemCount(menu), 2);
  QvCullMenu(nullptr, nullptr, 1, 1);  // nothing to do
}

TEST_F(MenuTest, CleaningSeparatorsAndEmptySubMenus) {
  struct Case {
    const char* name;
    std::vector<int> items;  // identifiers, 0 a separator
    const char16_t* result;
    INT32 answer;
  } cases[] = {
      {"a doubled separator", {1, 0, 0, 2}, u"1, -, 2", 0},
      {"separators at both ends", {0, 1, 0, 2, 0}, u"1, -, 2", 0},
      {"only separators", {0, 0, 0}, u"", 1},
      {"nothing", {}, u"", 1},
      {"three in a row", {1, 0, 0, 0, 2}, u"1, -, 2", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HMENU m = CreatePopupMenu();
    for (int id : c.items) {
      const std::u16string text = wideOf(std::to_string(id).c_str());
      AppendMenuW(m, id ? MF_STRING : MF_SEPARATOR, UINT_PTR(id), id ? text.c_str() : nullptr);
    }
    EXPECT_EQ(QvCleanMenu(m, nullptr, -1), c.answer);
    EXPECT_EQ(describe(m), c.result);
    DestroyMenu(m);
  }
  // An emptied menu deletes its own item from the parent.
  HMENU parent = CreateMenu(), empty = CreatePopupMenu();
  AppendMenuW(parent, MF_STRING, 1, u"A");
  AppendMenuW(parent, MF_POPUP, reinterpret_cast<UINT_PTR>(empty), u"Empty");
  EXPECT_EQ(QvCleanMenu(empty, parent, 1), 1);
  EXPECT_EQ(describe(parent), u"A");
  EXPECT_FALSE(IsMenu(empty));
  DestroyMenu(parent);
  EXPECT_EQ(QvCleanMenu(reinterpret_cast<HMENU>(0x1234), nullptr, -1), 0);  // no menu: left alone
}

TEST_F(MenuTest, GreyingAndEnablingAnswerThePreviousState) {
  ASSERT_NE(load(open()), nullptr);
  const UINT none[] = {0};
  EXPECT_EQ(QvGrayMenu(menu, none, -1), 10000);
  EXPECT_EQ(QvGrayMenu(menu, nullptr, 3), 10000);
  const UINT ids[] = {201, 102, 0, 300};
  EXPECT_EQ(QvGrayMenu(menu, ids, -1), MF_ENABLED);  // 102's, the last touched
  EXPECT_TRUE(GetMenuState(menu, 102, MF_BYCOMMAND) & MF_GRAYED);
  EXPECT_FALSE(GetMenuState(menu, 300, MF_BYCOMMAND) & MF_GRAYED);
  const UINT missing[] = {999};
  EXPECT_EQ(QvGrayMenu(menu, missing, 1), -1);

  EXPECT_EQ(QvGrayAllMenuItems(menu), MF_ENABLED);  // "^*Help" was enabled
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_GRAYED) << i;
  EXPECT_EQ(QvEnableAllMenuItems(menu), MF_GRAYED);
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_GRAYED) << i;
  EXPECT_TRUE(GetMenuState(menu, 201, MF_BYCOMMAND) & MF_GRAYED);  // the items below are left as they are

  HMENU empty = CreateMenu();
  EXPECT_EQ(QvGrayAllMenuItems(empty), 0);
  EXPECT_EQ(QvEnableAllMenuItems(nullptr), -1);
  DestroyMenu(empty);
}

TEST_F(MenuTest, FindingTheMenuThatHoldsACommand) {
  ASSERT_NE(load(open()), nullptr);
  HMENU file = GetSubMenu(menu, 0), recent = GetSubMenu(file, 4), edit = GetSubMenu(menu, 1);
  struct Case {
    UINT id;
    INT32 found;
    HMENU holder;
    UINT pos;  // 77: left as it was
  } find[] = {
      {111, 1, recent, 0}, {202, 1, edit, 1}, {101, 1, file, 0}, {300, 1, menu, 77}, {999, 0, nullptr, 77},
  };
  for (const Case& c : find) {
    SCOPED_TRACE(c.id);
    HMENU holder = nullptr;
    UINT pos = 77;
    EXPECT_EQ(QvFindSubMenu(menu, c.id, &holder, &pos), c.found);
    EXPECT_EQ(holder, c.holder);
    EXPECT_EQ(pos, c.pos);
  }
  EXPECT_EQ(QvFindSubMenu(menu, 111, nullptr, nullptr), 1);

  struct ById {
    UINT id;
    HMENU result;
    UINT pos;
  } byId[] = {
      {111, recent, 0}, {112, recent, 0},      {102, file, 0},
      {201, edit, 1},   {300, menu, UINT(-1)}, {999, nullptr, UINT(-1)},
  };
  for (const ById& c : byId) {
    SCOPED_TRACE(c.id);
    UINT pos = 77;
    EXPECT_EQ(QvGetSubmenuByID(menu, c.id, &pos), c.result);
    EXPECT_EQ(pos, c.pos);
  }
  EXPECT_EQ(QvGetSubmenuByID(menu, 111, nullptr), recent);
}

TEST_F(MenuTest, TokensExpandInEveryTextAndConversionsReadNothing) {
  ASSERT_EQ(QvPrintF_CreateTokenList(), S_OK);
  ASSERT_TRUE(QvPrintF_AddToken(u"QvMenuTok", u"Tok"));
  ASSERT_NE(load(open()), nullptr);
  QvMenuReplaceTokens(menu);
  // "%s", "%n" and "%d" stay as written: a menu text is no format with arguments.
  EXPECT_EQ(describe(menu),
            u"^*File {Open, -, -, Close, ^*Recent {One~, Two}, -, Tools {Cull me, Cull me too}}, "
            u"Edit Tok {Cut~, Copy Tok %s %n %d 100%}, ^*Help");
  EXPECT_EQ(GetMenuItemID(GetSubMenu(menu, 1), 1), 202u);

  // A text longer than the formatter's usual 99 characters is kept whole.
  HMENU m = CreatePopupMenu();
  const std::u16string longText = std::u16string(150, u'x') + u" $(QvMenuTok)";
  AppendMenuW(m, MF_STRING, 5, longText.c_str());
  QvMenuReplaceTokens(m);
  EXPECT_EQ(describe(m), std::u16string(150, u'x') + u" Tok");
  DestroyMenu(m);
  QvMenuReplaceTokens(nullptr);
  QvPrintF_DestroyTokenList();
}
