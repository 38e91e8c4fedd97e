// Web pages, addresses and files opened through the shell, and mail handed to a Simple
// MAPI client: the test client (module/mapi_module.cpp), or none.
#include "kernel/internet.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/cursor.h"
#include "platform/shell.h"
#include "platform/window.h"
#include "platform/window_input.h"
#include "tests/kernel/module/test_mapi.h"
#include "tests/kernel/root_drive.h"
#include "tests/tools/temp_folder.h"

namespace {

// Shared between recordLaunch and the tests; SetUp empties it, and tests that open several targets
// empty it again before each one.
std::vector<platform::Launch> g_launches;
bool g_startsLaunch = true;

// Takes the place of the real launcher, so nothing is started on the machine running the tests.
// The flag it returns lets a test pretend that no opener could be run.
bool recordLaunch(const platform::Launch& launch) {
  g_launches.push_back(launch);
  return g_startsLaunch;
}

// The result follows the ShellExecute convention: a value above 32 means success, and lower ones
// are error codes, not handles.
INT_PTR code(HINSTANCE result) { return reinterpret_cast<INT_PTR>(result); }

struct Browse : RootDriveTest {
  toolstest::TempFolder folder{"qv-browse"};
  platform::Launcher before = nullptr;

  void SetUp() override {
    RootDriveTest::SetUp();
    std::filesystem::create_directories(folder.path);
    g_launches.clear();
    g_startsLaunch = true;
    // The earlier launcher is kept and put back in TearDown, so tests outside this fixture do not
    // record here.
    before = platform::setLauncher(recordLaunch);
  }
  void TearDown() override {
    platform::setLauncher(before);
    RootDriveTest::TearDown();
  }
  std::string makeFile(const std::string& name, mode_t mode) {
    const std::string path = folder.file(name);
    std::ofstream(path) << "x";
    // The mode is set apart from creating the file, so the umask cannot change it. The execute bit
    // is what separates a program from a document below.
    chmod(path.c_str(), mode);
    return path;
  }
};

}  // namespace

TEST_F(Browse, PageIdsOpenTheProductInformationPages) {
  const struct {
    int id;
    const char* address;
  } kPages[] = {
      {101, "https://www.quonmark.com/productinfo.asp?Place=News"},
      {102, "https://www.quonmark.com/productinfo.asp?Place=FAQ"},
      {103, "https://www.quonmark.com/productinfo.asp?Place=Support"},
      {104, "https://www.quonmark.com/productinfo.asp?Place=Home"},
      {105, "https://www.quonmark.com/productinfo.asp?Product=Vantrel"},
      {106, "https://www.quonmark.com/productinfo.asp?place=privacy"},
  };
  for (const auto& page : kPages) {
    g_launches.clear();
    // MAKEINTRESOURCEW puts the id itself into the pointer, so the function must recognise small
    // values before it reads the target as text.
    EXPECT_GT(code(Internet_BrowseWebPage(nullptr, MAKEINTRESOURCEW(page.id))), 32) << page.id;
    ASSERT_EQ(g_launches.size(), 1u) << page.id;
    EXPECT_EQ(g_launches[0].program, "xdg-open");
    EXPECT_EQ(g_launches[0].arguments, std::vector<std::string>{page.address});
    EXPECT_EQ(g_launches[0].folder, "/");  // the Windows folder, C:\ with C: as "/"
  }
  // Another id is no page and is never read as a text.
  for (int id : {0, 1, 100, 107, 0xFFFF})
    EXPECT_EQ(code(Internet_BrowseWebPage(nullptr, MAKEINTRESOURCEW(id))), SE_ERR_FNF) << id;
  // The one launch left is that of page 106; the five refused ids added none.
  EXPECT_TRUE(g_launches.size() == 1);
}

// Web addresses, mail addresses, folders and plain documents are opened; the scheme is matched in
// either case. Executable files, desktop launchers, devices, other schemes and an address with a
// line break are refused without a launch.
TEST_F(Browse, AddressesFoldersAndDocumentsOpenAndNothingElseDoes) {
  const std::string document = makeFile("notes.txt", 0644);
  const std::string program = makeFile("tool.sh", 0755);
  const std::string launcher = makeFile("app.desktop", 0644);
  const std::u16string folderPath = windowsPath(folder.path.string());
  const struct {
    std::u16string target;
    // The table uses 0 for "opened" because the success value itself is not fixed, only known to
    // be above 32.
    INT_PTR expected;  // 0: opened
    const char* program;
    std::string argument;
  } kCases[] = {
      {u"http://example.com/a b?x=1&y=$(id);z", 0, "xdg-open", "http://example.com/a b?x=1&y=$(id);z"},
      {u"HTTPS://example.com/", 0, "xdg-open", "HTTPS://example.com/"},
      {u"mailto:someone@example.com?subject=Hi", 0, "xdg-email", "mailto:someone@example.com?subject=Hi"},
      {folderPath, 0, "xdg-open", folder.path.string()},
      {windowsPath(document), 0, "xdg-open", document},
      {windowsPath(program), SE_ERR_ACCESSDENIED, nullptr, ""},
      {windowsPath(launcher), SE_ERR_ACCESSDENIED, nullptr, ""},
      {u"C:\\dev\\null", SE_ERR_ACCESSDENIED, nullptr, ""},
      {u"file:///etc/passwd", SE_ERR_ACCESSDENIED, nullptr, ""},
      {u"javascript:alert(1)", SE_ERR_ACCESSDENIED, nullptr, ""},
      {u"ftp://example.com/", SE_ERR_ACCESSDENIED, nullptr, ""},
      {u"http://example.com/\nsecond", SE_ERR_ACCESSDENIED, nullptr, ""},
      {windowsPath(folder.file("missing.txt")), SE_ERR_FNF, nullptr, ""},
      {windowsPath(folder.file("missing/deeper.txt")), SE_ERR_PNF, nullptr, ""},
      {u"\\\\server\\share\\file.txt", SE_ERR_PNF, nullptr, ""},
      {u"", SE_ERR_FNF, nullptr, ""},
  };
  for (const auto& c : kCases) {
    g_launches.clear();
    const INT_PTR result = code(Internet_BrowseWebPage(nullptr, c.target.c_str()));
    const std::string shown(c.target.begin(), c.target.end());
    if (!c.expected) {
      EXPECT_GT(result, 32) << shown;
      ASSERT_EQ(g_launches.size(), 1u) << shown;
      EXPECT_EQ(g_launches[0].program, c.program) << shown;
      // The whole target must arrive as one argument, with its space, "&", "$(" and ";" unchanged,
      // as it would not if a shell command line were built from it.
      EXPECT_EQ(g_launches[0].arguments, std::vector<std::string>{c.argument}) << shown;
    } else {
      EXPECT_EQ(result, c.expected) << shown;
      EXPECT_TRUE(g_launches.empty()) << shown;
    }
  }
  EXPECT_EQ(code(Internet_BrowseWebPage(nullptr, nullptr)), SE_ERR_FNF);
  g_startsLaunch = false;  // no opener could be started
  // A target that is allowed but cannot be started gets its own code, different from a refused or
  // missing one.
  EXPECT_EQ(code(Internet_BrowseWebPage(nullptr, u"https://example.com/")), SE_ERR_NOASSOC);
}

TEST(InternetMail, WithoutAMailClientEveryMailFails) {
  // RTLD_NOLOAD only asks whether the library is already loaded. It proves the premise of this
  // test, since a client left loaded would answer the calls below.
  EXPECT_EQ(dlopen("MAPI32.DLL", RTLD_NOW | RTLD_NOLOAD), nullptr);
  EXPECT_EQ(Internet_SendMail(nullptr, u"Subject", u"Name", u"name@example.com"), E_FAIL);
  EXPECT_EQ(Internet_MailFile(nullptr, u"C:\\tmp\\a.txt", u"a.txt", u""), E_FAIL);
  EXPECT_EQ(Internet_SendFeedback(nullptr, u"Feedback"), E_FAIL);
}

namespace {

// The test mail client, loaded by path for the test: "MAPI32.DLL" is then the loaded
// module of that name. It is unloaded again when the test ends.
struct Mail : ::testing::Test {
  void* client = nullptr;
  // Both entry points lie inside the client library and are valid only until TearDown closes it.
  TestMapiMailEntry mail = nullptr;
  TestMapiSteerEntry steer = nullptr;

  void SetUp() override {
    client = dlopen(QV_TEST_MAPI_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(client, nullptr) << dlerror();
    mail = reinterpret_cast<TestMapiMailEntry>(dlsym(client, "TestMapi_Mail"));
    steer = reinterpret_cast<TestMapiSteerEntry>(dlsym(client, "TestMapi_Steer"));
    ASSERT_TRUE(mail && steer);
    // Starts each test with a client that reports success and calls nothing during its dialog.
    steer(SUCCESS_SUCCESS, nullptr);
  }
  void TearDown() override {
    // TearDown also runs when the load in SetUp has failed, and then there is nothing to close.
    if (client) dlclose(client);
  }
};

// What the owner window, cursor and focus were while the client's dialog ran.
struct DuringDialog {
  // The starting values are the opposite of what the test expects during the dialog: enabled, no
  // capture, a focus that is not null and no cursor. If the callback never ran, the checks would
  // fail instead of passing by chance.
  HWND owner = nullptr;
  BOOL enabled = TRUE;
  HWND capture = nullptr, focus = reinterpret_cast<HWND>(1);
  HCURSOR cursor = nullptr;
} g_during;

// Called by the test client in the middle of the mail call, the only moment when these temporary
// states can be seen. The owner must be set in g_during beforehand.
void noteDialogState() {
  g_during.enabled = IsWindowEnabled(g_during.owner);
  g_during.capture = GetCapture();
  g_during.focus = GetFocus();
  g_during.cursor = GetCursor();
}

}  // namespace

TEST_F(Mail, SendMailHandsTheClientOneRecipientAndTheSubjectForItsDialog) {
  HWND owner = CreateWindowExW(0, u"Static", u"owner", 0, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(owner, nullptr);
  // Focus and cursor are given known values first, so that putting them back afterwards can be
  // told from never having changed them.
  SetFocus(owner);
  const HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
  SetCursor(arrow);
  g_during = DuringDialog();
  g_during.owner = owner;
  steer(SUCCESS_SUCCESS, noteDialogState);
  EXPECT_EQ(Internet_SendMail(owner, u"Caf\u00e9 order", u"J\u00fcrgen", u"juergen@example.com"), S_OK);
  const TestMapiMail& m = *mail();
  ASSERT_EQ(m.calls, 1);
  EXPECT_EQ(m.session, 0u);
  EXPECT_EQ(m.window, reinterpret_cast<ULONG_PTR>(owner));
  EXPECT_EQ(m.flags, FLAGS(MAPI_LOGON_UI | MAPI_DIALOG));
  EXPECT_TRUE(m.hasSubject);
  // The client takes 8-bit text, so U+00E9 becomes the single byte E9 and not the two bytes of
  // UTF-8.
  EXPECT_EQ(m.subject, "Caf\xE9 order");  // the ANSI code page, 1252
  ASSERT_EQ(m.recipients.size(), 1u);
  EXPECT_EQ(m.recipients[0].kind, ULONG(MAPI_TO));
  EXPECT_EQ(m.recipients[0].name, "J\xFCrgen");
  EXPECT_EQ(m.recipients[0].address, "juergen@example.com");
  EXPECT_TRUE(m.files.empty());
  // While the dialog ran: the owner disabled and holding the mouse, no focus, the wait
  // cursor. Afterwards all is given back.
  EXPECT_FALSE(g_during.enabled);
  EXPECT_EQ(g_during.capture, owner);
  EXPECT_EQ(g_during.focus, nullptr);
  EXPECT_EQ(g_during.cursor, LoadCursorW(nullptr, IDC_WAIT));
  EXPECT_TRUE(IsWindowEnabled(owner));
  EXPECT_EQ(GetCapture(), nullptr);
  EXPECT_EQ(GetFocus(), owner);
  EXPECT_EQ(GetActiveWindow(), owner);
  EXPECT_EQ(GetCursor(), arrow);
  DestroyWindow(owner);
}

TEST_F(Mail, MailFileAttachesTheFileWithoutARecipient) {
  EXPECT_EQ(Internet_MailFile(nullptr, u"C:\\work\\clip.mov", u"Clip", u""), S_OK);
  const TestMapiMail& m = *mail();
  ASSERT_EQ(m.calls, 1);
  EXPECT_FALSE(m.hasSubject);  // an empty subject sends no subject text
  EXPECT_TRUE(m.recipients.empty());
  ASSERT_EQ(m.files.size(), 1u);
  // In Simple MAPI a position of -1 means that the attachment has no place in the message text.
  EXPECT_EQ(m.files[0].position, ULONG(-1));
  EXPECT_EQ(m.files[0].path, "C:\\work\\clip.mov");
  EXPECT_TRUE(m.files[0].hasTitle);
  EXPECT_EQ(m.files[0].title, "Clip");

  // Null leaves the title out altogether, whereas the empty subject above was given as a text and
  // still sent as none.
  EXPECT_EQ(Internet_MailFile(nullptr, u"C:\\work\\clip.mov", nullptr, u"Take 2"), S_OK);
  EXPECT_TRUE(mail()->hasSubject);
  EXPECT_EQ(mail()->subject, "Take 2");
  EXPECT_FALSE(mail()->files[0].hasTitle);
}

// The same 400 characters are cut at two lengths: 254 for subject, name and address, 259 for a
// file's path and title. Text that is too long is shortened without an error, so the call still
// succeeds.
TEST_F(Mail, TextsAreCutToTheRecordsLimits) {
  const std::u16string longText(400, u'a');
  EXPECT_EQ(Internet_SendMail(nullptr, longText.c_str(), longText.c_str(), longText.c_str()), S_OK);
  EXPECT_EQ(mail()->subject, std::string(254, 'a'));
  EXPECT_EQ(mail()->recipients[0].name, std::string(254, 'a'));
  EXPECT_EQ(mail()->recipients[0].address, std::string(254, 'a'));
  EXPECT_EQ(Internet_MailFile(nullptr, longText.c_str(), longText.c_str(), longText.c_str()), S_OK);
  EXPECT_EQ(mail()->files[0].path, std::string(259, 'a'));
  EXPECT_EQ(mail()->files[0].title, std::string(259, 'a'));
  EXPECT_EQ(mail()->subject, std::string(254, 'a'));
}

// The caller supplies only the subject; the recipient is fixed inside the function.
TEST_F(Mail, FeedbackGoesToTechnicalSupport) {
  EXPECT_EQ(Internet_SendFeedback(nullptr, u"It works"), S_OK);
  ASSERT_EQ(mail()->recipients.size(), 1u);
  EXPECT_EQ(mail()->recipients[0].name, "Quonmark Technical Support");
  EXPECT_EQ(mail()->recipients[0].address, "support@quonmark.com");
  EXPECT_EQ(mail()->subject, "It works");
}

// A mail the user cancels counts as success, so a caller cannot tell it from a sent one. Other
// answers from the client all become E_FAIL, and the client's own code is lost.
TEST_F(Mail, OnlyASentOrCancelledMailIsSuccess) {
  const struct {
    ULONG client;
    HRESULT expected;
  } kAnswers[] = {
      {SUCCESS_SUCCESS, S_OK},
      {MAPI_USER_ABORT, S_OK},
      {MAPI_E_FAILURE, E_FAIL},
      {MAPI_E_LOGIN_FAILURE, E_FAIL},  // a failed logon is no success
      {11, E_FAIL},
  };
  for (const auto& a : kAnswers) {
    steer(a.client, nullptr);
    EXPECT_EQ(Internet_SendMail(nullptr, u"s", u"n", u"a@example.com"), a.expected) << a.client;
    // One call in each round shows that a failed attempt is not repeated.
    EXPECT_EQ(mail()->calls, 1);
  }
}
