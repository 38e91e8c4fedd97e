// Registry metrics through the exported functions, over the registry kept in files.
#include "kernel/metrics.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "kernel/registration.h"
#include "tests/kernel/registry_fixture.h"

namespace {

// Drives the exported QvMetric functions and checks their results against the raw registry data
// beneath them. The Metrics fixture opens one handle, m, on kKey before each test and closes it
// afterwards. Tests either write through the functions and look at the stored bytes with getRaw,
// or plant odd data with setRaw and read it back through the functions. Tests of paths, failures
// and deletion open handles or create keys of their own. The last test starts a second process to
// show that values cross process boundaries in both directions.
const WCHAR kApp[] = u"Tool";
// The top byte is the major version and the next one the minor, so 0x02050000 becomes the "2.5" in
// kKey. The low 16 bits play no part in the path.
const DWORD kVersion = 0x02050000;
// The raw reads and writes go to this path without passing through m, so it has to change together
// with kApp and kVersion.
const WCHAR kKey[] = u"Software\\Quonmark\\Tool\\2.5\\Metrics";

// Wraps the registry fixture around one open handle. The base is set up before the handle is
// opened and torn down after it is closed, so m is used only while the test registry stands.
struct Metrics : RegistryTest {
  // Starts as null because TearDown runs even when the assertion in SetUp fails, and
  // QvMetric_Close accepts null.
  HQVMETRIC m = nullptr;
  void SetUp() override {
    RegistryTest::SetUp();
    ASSERT_EQ(QvMetric_Open(&m, kApp, kVersion, nullptr), S_OK);
  }
  void TearDown() override {
    QvMetric_Close(m);
    RegistryTest::TearDown();
  }
  // Runs the second process; answers its exit status and what it printed.
  static int probe(const std::string& arguments, std::string* output = nullptr) {
    // The command goes through the shell, which splits the arguments at spaces. Only standard
    // output is captured.
    FILE* p = popen((std::string(QV_METRICS_PROBE) + " " + arguments).c_str(), "r");
    if (!p) return -1;
    // The buffer sets the size of one read, not a limit on the output: pieces are appended by
    // their byte count until fread returns 0.
    char buffer[256];
    std::string text;
    while (size_t n = fread(buffer, 1, sizeof buffer, p)) text.append(buffer, n);
    // pclose waits for the process to end, so it comes after the output has been read to its end.
    const int status = pclose(p);
    if (output) *output = text;
    // A process that was ended by a signal answers -1, as one that could not be started does, so
    // neither can pass for exit status 0.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  // Reads a string value and checks the buffer rules on the way. The result is built from the
  // answered length, so a wrong count shows up as a wrong text.
  std::u16string text(int id, UINT capacity, const WCHAR* def, BOOL keepEmpty, UINT* answer) const {
    // One element more than the function is told about. It must still hold '#' afterwards, which
    // reveals a write past the end.
    std::vector<WCHAR> buffer(capacity + 1, u'#');
    *answer = QvGetMetricStringEx(m, id, buffer.data(), capacity, def, keepEmpty);
    EXPECT_EQ(buffer[capacity], u'#') << "wrote past the capacity";
    // Everything from the answered length up to the capacity must be zero, which covers the
    // terminator and the unused rest.
    for (UINT i = *answer; i < capacity; ++i) EXPECT_EQ(buffer[i], 0) << "not zero-filled at " << i;
    return std::u16string(buffer.data(), *answer);
  }
};

// Builds raw value data for a text. One UTF-16 terminator is two zero bytes, so u"abc" gives 8
// bytes with it and 6 without. Leaving it out lets tests plant unterminated values.
std::vector<BYTE> stringBytes(const std::u16string& s, bool terminate) {
  std::vector<BYTE> out = RegistryTest::bytesOf(s);
  if (terminate) out.push_back(0), out.push_back(0);
  return out;
}

}  // namespace

// The path behind a handle is not asked for directly: each row writes a number through the handle
// and then looks for it at the expected raw path.
TEST_F(Metrics, KeysFromApplicationVersionCompanyAndSubKey) {
  struct Case {
    const char* what;
    const WCHAR* application;
    DWORD version;
    const WCHAR* company;  // null: QvMetric_Open's own
    const WCHAR* subKey;
    const WCHAR* path;
  };
  // A major version of 0 drops the version part altogether, even with minor 255, while 0x01FF0000
  // gives "1.255". An empty sub-key counts as none. In the last row percent signs must survive
  // unformatted, and the backslash in the name simply separates two keys.
  const Case cases[] = {
      {"version 2.5", u"Tool", 0x02050000, nullptr, nullptr, u"Software\\Quonmark\\Tool\\2.5\\Metrics"},
      {"low bits ignored", u"Tool", 0x0205FFFF, nullptr, u"", u"Software\\Quonmark\\Tool\\2.5\\Metrics"},
      {"major 0", u"Tool", 0x00050000, nullptr, nullptr, u"Software\\Quonmark\\Tool\\Metrics"},
      {"major 0, minor 255", u"Tool", 0x00FF0000, nullptr, nullptr, u"Software\\Quonmark\\Tool\\Metrics"},
      {"major 1, minor 255", u"Tool", 0x01FF0000, nullptr, nullptr, u"Software\\Quonmark\\Tool\\1.255\\Metrics"},
      {"major 255", u"Tool", 0xFF000000, nullptr, u"Panes", u"Software\\Quonmark\\Tool\\255.0\\Metrics\\Panes"},
      {"company", u"Tool", 0x02050000, u"Acme", u"Windows", u"Software\\Acme\\Tool\\2.5\\Metrics\\Windows"},
      {"names as text", u"100%s\\x", 0x00000000, u"A%dB", nullptr, u"Software\\A%dB\\100%s\\x\\Metrics"},
  };
  for (const Case& c : cases) {
    HQVMETRIC h = nullptr;
    // A null company selects QvMetric_Open because QvMetric_OpenRegHiveAndVersion refuses null
    // with E_INVALIDARG.
    const HRESULT hr = c.company ? QvMetric_OpenRegHiveAndVersion(&h, c.application, c.version, c.company, c.subKey)
                                 : QvMetric_Open(&h, c.application, c.version, c.subKey);
    EXPECT_EQ(hr, S_OK) << c.what;
    ASSERT_EQ(QvSetMetric(h, 1, 42), S_OK) << c.what;
    DWORD type = 0;
    std::vector<BYTE> data;
    EXPECT_TRUE(getRaw(HKEY_CURRENT_USER, c.path, u"1", &type, &data)) << c.what;
    EXPECT_EQ(data, dword(42)) << c.what;
    EXPECT_EQ(QvMetric_Close(h), S_OK);
  }
  // A path given whole, with or without a sub-key.
  HQVMETRIC h = nullptr;
  // The whole path is used as given, with the sub-key appended. No company, version or "Metrics"
  // part is added.
  ASSERT_EQ(QvMetric_OpenAppVersion(&h, u"Software\\Other\\Place", u"Sub"), S_OK);
  ASSERT_EQ(QvSetMetric(h, 2, 7), S_OK);
  EXPECT_EQ(QvMetric_Close(h), S_OK);
  DWORD type = 0;
  std::vector<BYTE> data;
  EXPECT_TRUE(getRaw(HKEY_CURRENT_USER, u"Software\\Other\\Place\\Sub", u"2", &type, &data));
  // The value was written below the current user, and nothing may have appeared under the
  // machine's root.
  EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, u"Software\\Other"));
}

// Two kinds of failure differ here. A bad path still yields a handle that must be closed, whereas
// a missing argument yields an error and, where checked, a null handle.
TEST_F(Metrics, OpenFailuresStillHandOutAHandleThatReadsAsMissing) {
  struct Case {
    const char* what;
    const WCHAR* path;
    HRESULT result;
  };
  const std::u16string longName(300, u'n');
  const Case cases[] = {
      {"empty name in the path", u"Software\\\\x", HRESULT_FROM_WIN32(ERROR_BAD_PATHNAME)},
      {"longer than 259 characters", longName.c_str(), HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE)},
  };
  for (const Case& c : cases) {
    HQVMETRIC h = nullptr;
    EXPECT_EQ(QvMetric_OpenAppVersion(&h, c.path, nullptr), c.result) << c.what;
    ASSERT_NE(h, nullptr) << c.what;
    // Such a handle refuses writes, and reads fall back to the caller's default: 9 comes back
    // unchanged because the equal bounds 0 and 0 set no limits.
    EXPECT_EQ(QvSetMetric(h, 1, 1), E_FAIL) << c.what;
    EXPECT_EQ(QvGetMetricEx(h, 1, 0, 0, 9), 9u) << c.what;
    EXPECT_EQ(QvMetric_Close(h), S_OK);
  }
  HQVMETRIC h = nullptr;
  // The application name alone has 300 characters, so the path composed from it is over the limit
  // of 259 too.
  EXPECT_EQ(QvMetric_OpenRegHiveAndVersion(&h, longName.c_str(), kVersion, u"Quonmark", nullptr),
            HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE));
  EXPECT_NE(h, nullptr);
  QvMetric_Close(h);
  // A value other than null shows that the function itself clears the handle on a bad argument.
  h = reinterpret_cast<HQVMETRIC>(1);
  EXPECT_EQ(QvMetric_Open(&h, nullptr, kVersion, nullptr), E_INVALIDARG);
  EXPECT_EQ(h, nullptr);
  EXPECT_EQ(QvMetric_OpenRegHiveAndVersion(&h, kApp, kVersion, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(QvMetric_OpenAppVersion(&h, nullptr, nullptr), E_INVALIDARG);
  EXPECT_EQ(QvMetric_Open(nullptr, kApp, kVersion, nullptr), E_INVALIDARG);
}

// The type picks the prefix: 1 gives "S", 3 gives "B", 4 gives none, and 7 as well as the other
// types tried gives "Z". The sign of the id is dropped, so 7 and -7 name the same value.
TEST_F(Metrics, ValueNamesByIdAndType) {
  struct Case {
    int id;
    DWORD type;
    const WCHAR* name;
  };
  // INT_MIN is the edge case: its magnitude 2147483648 does not fit into an int, so the sign
  // cannot be removed by negating in that type.
  const Case cases[] = {
      {7, 1, u"S7"},
      {-7, 1, u"S7"},
      {7, 3, u"B7"},
      {-7, 3, u"B7"},
      {7, 4, u"7"},
      {-7, 4, u"7"},
      {7, 7, u"Z7"},
      {-7, 7, u"Z7"},
      {-12, 4, u"12"},
      {0, 2, u"Z0"},
      {9, 0, u"Z9"},
      {INT_MAX, 1, u"S2147483647"},
      {INT_MIN, 7, u"Z2147483648"},
  };
  for (const Case& c : cases) {
    WCHAR name[QV_METRIC_NAME_CHARS];
    // A null handle will do, since the name depends on the id and type alone. The answer counts
    // characters without the terminator, 2 for "S7".
    const UINT n = QvMetricGetName(nullptr, c.id, c.type, name);
    EXPECT_EQ(std::u16string(name), c.name) << c.id << " " << c.type;
    EXPECT_EQ(n, std::u16string(c.name).size());
  }
  EXPECT_EQ(QvMetricGetName(m, 1, 1, nullptr), 0u);
  // What is written under an id lands under its name.
  ASSERT_EQ(QvSetMetricString(m, -7, u"seven"), S_OK);
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(getRaw(HKEY_CURRENT_USER, kKey, u"S7", &type, &data));
  EXPECT_EQ(type, DWORD(REG_SZ));
  // Five characters and the terminator make 12 bytes, so the terminator is part of the stored
  // data.
  EXPECT_EQ(data, stringBytes(u"seven", true));
}

TEST_F(Metrics, NumbersWithDefaultsAndLimits) {
  EXPECT_EQ(QvGetMetric(m, 3), 0u);
  EXPECT_EQ(QvGetMetricBool(m, 3, TRUE), TRUE);
  EXPECT_EQ(QvGetMetricBool(m, 3, FALSE), FALSE);
  ASSERT_EQ(QvSetMetric(m, 3, 25), S_OK);
  EXPECT_EQ(QvGetMetric(m, 3), 25u);
  // The id -3 leads to the same value name "3", so it reads what was written under 3.
  EXPECT_EQ(QvGetMetric(m, -3), 25u);
  EXPECT_EQ(QvGetMetricBool(m, 3, FALSE), TRUE);
  struct Case {
    int id;  // 3 holds 25, 4 is missing
    DWORD minimum, maximum, def, answer;
  };
  // Equal bounds switch the limits off: 25 passes 5..5, and the default 3 passes 7..7. Otherwise
  // the default is limited like a stored value, so for the missing id 4 a default of 50 within
  // 1..10 gives 10 and a default of 0 gives 1.
  const Case cases[] = {
      {3, 1, 10, 0, 10}, {3, 5, 5, 0, 25},   {3, 30, 40, 0, 30}, {3, 0, 100, 0, 25},
      {4, 1, 10, 0, 1},  {4, 1, 10, 50, 10}, {4, 0, 0, 77, 77},  {4, 7, 7, 3, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(QvGetMetricEx(m, c.id, c.minimum, c.maximum, c.def), c.answer)
        << c.id << " " << c.minimum << ".." << c.maximum << " default " << c.def;

  // A value that is no 4-byte number reads as missing.
  ASSERT_EQ(setRaw(HKEY_CURRENT_USER, kKey, u"5", REG_DWORD, {1, 2}), ERROR_SUCCESS);
  // The type counts as well as the size: this is a whole 8-byte number holding 1, yet it reads as
  // missing, like the two-byte REG_DWORD before it.
  ASSERT_EQ(setRaw(HKEY_CURRENT_USER, kKey, u"6", REG_QWORD, {1, 0, 0, 0, 0, 0, 0, 0}), ERROR_SUCCESS);
  for (int id : {5, 6}) {
    EXPECT_EQ(QvGetMetric(m, id), 0u);
    EXPECT_EQ(QvGetMetricEx(m, id, 0, 0, 99), 99u);
  }
  // A stored zero is a value, not a gap, so the TRUE default must not replace it. This also covers
  // id 0.
  ASSERT_EQ(QvSetMetric(m, 0, 0), S_OK);
  EXPECT_EQ(QvGetMetricBool(m, 0, TRUE), FALSE);

  // By a name of the caller's.
  EXPECT_EQ(QvGetMetricUsingName(m, u"Width", 640), 640u);
  EXPECT_EQ(QvSetMetricUsingName(m, u"Width", 1920), S_OK);
  // Value names are matched without regard to case, so "width" finds what was stored as "Width".
  EXPECT_EQ(QvGetMetricUsingName(m, u"width", 640), 1920u);
}

TEST_F(Metrics, WithoutAKeyEveryFunctionAnswersAsForAMissingOne) {
  HQVMETRIC closed = nullptr;
  ASSERT_EQ(QvMetric_Open(&closed, kApp, kVersion, nullptr), S_OK);
  ASSERT_EQ(QvMetric_Close(closed), S_OK);
  HQVMETRIC noKey = nullptr;
  // The empty name in the path makes the open fail, which leaves a handle that can be closed but
  // has no key behind it.
  QvMetric_OpenAppVersion(&noKey, u"a\\\\b", nullptr);
  // Points at an ordinary local variable, so a pointer that is merely not null must not be
  // accepted as a handle.
  _qvmetric* stranger = reinterpret_cast<_qvmetric*>(&noKey);  // not a handle at all
  // Gives the open handle values under the same id. Should a bad handle reach m's key, the reads
  // below would find 5 or "x" instead of the defaults.
  ASSERT_EQ(QvSetMetric(m, 1, 5), S_OK);
  ASSERT_EQ(QvSetMetricString(m, 1, u"x"), S_OK);
  for (HQVMETRIC h : {HQVMETRIC(nullptr), QV_METRIC_NONE, closed, noKey, stranger}) {
    BYTE bytes[4] = {1, 2, 3, 4};
    DWORD count = 9;
    WCHAR text[8];
    EXPECT_EQ(QvGetMetric(h, 1), 0u);
    EXPECT_EQ(QvGetMetricEx(h, 1, 0, 0, 6), 6u);
    EXPECT_EQ(QvGetMetricBool(h, 1, TRUE), TRUE);
    EXPECT_EQ(QvSetMetric(h, 1, 1), E_FAIL);
    EXPECT_EQ(QvGetMetricUsingName(h, u"1", 8), 8u);
    EXPECT_EQ(QvSetMetricUsingName(h, u"1", 1), E_FAIL);
    EXPECT_EQ(QvGetMetricBinary(h, 1, bytes, 4), 0u);
    // Output buffers are cleared even when there is no key to read from. The bytes began as 1, 2,
    // 3, 4.
    EXPECT_EQ(bytes[0] | bytes[3], 0);
    EXPECT_EQ(QvGetMetricBinaryEx(h, 1, bytes, 4, &count), QV_E_NOTFOUND);
    EXPECT_EQ(count, 0u);
    EXPECT_EQ(QvSetMetricBinary(h, 1, bytes, 4), E_FAIL);
    EXPECT_EQ(QvGetMetricStringEx(h, 1, text, 8, u"def", FALSE), 3u);
    EXPECT_EQ(std::u16string(text), u"def");
    EXPECT_EQ(QvSetMetricString(h, 1, u"y"), E_FAIL);
    EXPECT_EQ(QvGetMetricMultiStringEx(h, 1, text, 8, nullptr, FALSE), 0u);
    EXPECT_EQ(QvSetMetricMultiString(h, 1, u"a\0", 3), E_FAIL);
    // Without a key this function answers E_UNEXPECTED. For a value missing below a good key it
    // answers QV_E_NOTFOUND.
    EXPECT_EQ(QvGetMetricAny(h, 1, 4, bytes, 4, &count), E_UNEXPECTED);
    EXPECT_EQ(QvDoesMetricExist(h, 1, 4), S_FALSE);
    // Without a key there is nothing to delete, hence S_FALSE. Deleting a missing value below an
    // open key gives E_FAIL instead.
    EXPECT_EQ(QvDeleteMetric(h, 1, 4), S_FALSE);
    EXPECT_EQ(QvDeleteMetricUsingName(h, u"S1", 1), S_FALSE);
    // Null stands in for noKey, because that handle is still used by the sub-key call below and is
    // closed after the loop.
    EXPECT_EQ(QvMetric_CloseAndDeleteKey(h == noKey ? nullptr : h), E_FAIL);
    HQVMETRIC child = reinterpret_cast<HQVMETRIC>(1);
    EXPECT_EQ(QvMetric_OpenSubKey(&child, h, u"x"), E_FAIL);
    EXPECT_EQ(child, nullptr);
  }
  EXPECT_EQ(QvMetric_Close(noKey), S_OK);
  EXPECT_EQ(QvMetric_Close(nullptr), S_OK);
  EXPECT_EQ(QvMetric_Close(closed), S_OK);  // closing twice frees nothing twice
  EXPECT_EQ(QvGetMetric(m, 1), 5u);         // the open handle is untouched
}

TEST_F(Metrics, BinaryValuesAndTheirBufferRules) {
  const BYTE stored[5] = {9, 8, 7, 6, 5};
  ASSERT_EQ(QvSetMetricBinary(m, 2, stored, 5), S_OK);
  BYTE buffer[8];
  std::memset(buffer, 0xEE, sizeof buffer);
  // The unused part of the buffer is cleared: 5 bytes are copied and the last 3 of the 8 become
  // zero.
  EXPECT_EQ(QvGetMetricBinary(m, -2, buffer, 8), 5u);
  EXPECT_EQ(std::vector<BYTE>(buffer, buffer + 8), (std::vector<BYTE>{9, 8, 7, 6, 5, 0, 0, 0}));
  std::memset(buffer, 0xEE, sizeof buffer);
  EXPECT_EQ(QvGetMetricBinary(m, 2, buffer, 4), 0u);  // larger than the buffer: all zero
  EXPECT_EQ(std::vector<BYTE>(buffer, buffer + 4), std::vector<BYTE>(4, 0));
  // Clearing stops at the size passed in, so the byte just after those 4 keeps its filler.
  EXPECT_EQ(buffer[4], 0xEE);

  DWORD count = 77;
  // A null buffer of size 0 asks for the stored size and is no error.
  EXPECT_EQ(QvGetMetricBinaryEx(m, 2, nullptr, 0, &count), S_OK);
  EXPECT_EQ(count, 5u);
  std::memset(buffer, 0xEE, sizeof buffer);
  // The count still reports the 5 bytes needed, so a caller can retry with a larger buffer.
  EXPECT_EQ(QvGetMetricBinaryEx(m, 2, buffer, 4, &count), QV_E_BUFFERTOOSMALL);
  EXPECT_EQ(count, 5u);
  // With size 6, byte 5 is cleared as the unused rest, while byte 6 lies outside and stays as it
  // was.
  EXPECT_EQ(QvGetMetricBinaryEx(m, 2, buffer, 6, &count), S_OK);
  EXPECT_EQ(count, 5u);
  EXPECT_EQ(buffer[5], 0);
  EXPECT_EQ(buffer[6], 0xEE);
  std::memset(buffer, 0xEE, sizeof buffer);
  // A missing value below a good key gives S_FALSE here, unlike the QV_E_NOTFOUND that a handle
  // without a key gets.
  EXPECT_EQ(QvGetMetricBinaryEx(m, 3, buffer, 8, &count), S_FALSE);  // missing
  EXPECT_EQ(count, 0u);
  EXPECT_EQ(std::vector<BYTE>(buffer, buffer + 8), std::vector<BYTE>(8, 0));
  EXPECT_EQ(QvGetMetricBinaryEx(m, 2, buffer, 8, nullptr), E_INVALIDARG);
  // Null is accepted only together with size 0; with any room claimed it is a bad argument.
  EXPECT_EQ(QvGetMetricBinaryEx(m, 2, nullptr, 8, &count), E_INVALIDARG);
  EXPECT_EQ(QvGetMetricBinary(m, 2, nullptr, 8), 0u);
  EXPECT_EQ(QvSetMetricBinary(m, 2, nullptr, 0), S_OK);  // an empty value
  EXPECT_EQ(QvGetMetricBinaryEx(m, 2, nullptr, 0, &count), S_OK);
  EXPECT_EQ(count, 0u);
  // A length of 3 with no data behind it is refused, whereas null with length 0 stored an empty
  // value above.
  EXPECT_EQ(QvSetMetricBinary(m, 2, nullptr, 3), E_FAIL);
}

TEST_F(Metrics, StreamsKeepUpTo2048BytesUpToTheirPosition) {
  // Makes a memory stream filled with a repeating pattern. Writing leaves the position at the end,
  // so an unmoved stream offers all its bytes for storing. The stream owns its memory block and
  // frees it on the last Release.
  auto streamOf = [](size_t bytes) {
    IStream* s = nullptr;
    EXPECT_EQ(CreateStreamOnHGlobal(nullptr, TRUE, &s), S_OK);
    std::vector<BYTE> data(bytes);
    // The pattern takes 256 different values before it repeats, so data shifted by a few bytes
    // would not match.
    for (size_t i = 0; i < bytes; ++i) data[i] = BYTE(i * 7 + 1);
    if (bytes) {
      EXPECT_EQ(s->Write(data.data(), ULONG(bytes), nullptr), S_OK);
    }
    return s;
  };
  IStream* s = streamOf(2048);
  LARGE_INTEGER at;
  at.QuadPart = 100;  // the bytes up to the position, not the whole stream
  ASSERT_EQ(s->Seek(at, STREAM_SEEK_SET, nullptr), S_OK);
  EXPECT_EQ(QvSetMetricStream(m, 4, s), S_OK);
  DWORD count = 0;
  EXPECT_EQ(QvGetMetricBinaryEx(m, 4, nullptr, 0, &count), S_OK);
  EXPECT_EQ(count, 100u);
  // 2048 bytes is the largest size accepted; the stream of 2049 further down is refused.
  at.QuadPart = 2048;
  ASSERT_EQ(s->Seek(at, STREAM_SEEK_SET, nullptr), S_OK);
  EXPECT_EQ(QvSetMetricStream(m, 5, s), S_OK);
  s->Release();

  // Read back into a stream that holds something else: from its start.
  IStream* back = streamOf(3000);
  // The stream's position stands at 3000 beforehand. Ending at 2048 shows that writing began at
  // the start; appending would have ended at 5048.
  EXPECT_EQ(QvGetMetricStream(m, 5, back), S_OK);
  ULARGE_INTEGER position;
  LARGE_INTEGER none;
  none.QuadPart = 0;
  // Moving by 0 from the current place reports the position without changing it.
  ASSERT_EQ(back->Seek(none, STREAM_SEEK_CUR, &position), S_OK);
  EXPECT_EQ(position.QuadPart, 2048u);
  HGLOBAL block = nullptr;
  // The block still belongs to the stream, so it has to be read before the stream is released.
  ASSERT_EQ(GetHGlobalFromStream(back, &block), S_OK);
  const BYTE* bytes = static_cast<const BYTE*>(GlobalLock(block));
  bool same = true;
  // The stored value and the stream it overwrites share one pattern, so all 3000 bytes must fit
  // it: the 2048 written and the 952 behind them, which must be neither cut off nor changed.
  for (size_t i = 0; i < 3000; ++i) same = same && bytes[i] == BYTE(i * 7 + 1);
  EXPECT_TRUE(same);
  back->Release();

  IStream* tooLong = streamOf(2049);
  EXPECT_EQ(QvSetMetricStream(m, 6, tooLong), E_INVALIDARG);
  tooLong->Release();
  IStream* empty = streamOf(0);
  // Nothing before the position means nothing to store, which is a different error from too much
  // data.
  EXPECT_EQ(QvSetMetricStream(m, 6, empty), E_UNEXPECTED);
  EXPECT_EQ(QvGetMetricStream(m, 6, empty), E_UNEXPECTED);  // missing
  ASSERT_EQ(QvSetMetricBinary(m, 7, nullptr, 0), S_OK);
  EXPECT_EQ(QvGetMetricStream(m, 7, empty), E_UNEXPECTED);  // empty
  // Neither refused write under id 6 may have left a value behind.
  EXPECT_EQ(QvDoesMetricExist(m, 6, QV_METRIC_BINARY), S_FALSE);
  EXPECT_EQ(QvSetMetricStream(m, 6, nullptr), E_POINTER);
  EXPECT_EQ(QvGetMetricStream(m, 5, nullptr), E_POINTER);
  empty->Release();
}

TEST_F(Metrics, TextIsAlwaysTerminatedWithinItsCapacity) {
  ASSERT_EQ(QvSetMetricString(m, 1, u"abcd"), S_OK);
  ASSERT_EQ(QvSetMetricString(m, 2, u""), S_OK);
  // Planted raw because QvSetMetricString stores a terminator with the text, and this value must
  // lack one.
  ASSERT_EQ(setRaw(HKEY_CURRENT_USER, kKey, u"S3", REG_SZ, stringBytes(u"wxyz", false)), ERROR_SUCCESS);
  ASSERT_EQ(setRaw(HKEY_CURRENT_USER, kKey, u"S4", REG_SZ, stringBytes(std::u16string(u"ab\0cd", 5), true)),
            ERROR_SUCCESS);
  // Three bytes hold one whole character, 0x41 0x00 for "A", and half of another, which is dropped
  // on reading.
  ASSERT_EQ(setRaw(HKEY_CURRENT_USER, kKey, u"S5", REG_SZ, {0x41, 0x00, 0x42}), ERROR_SUCCESS);
  struct Case {
    int id;  // 1 "abcd", 2 empty, 3 "wxyz" without terminator, 4 "ab\0cd", 5 odd bytes, 9 missing
    UINT capacity;
    const WCHAR* def;
    BOOL keepEmpty;
    std::u16string text;
  };
  // The capacity includes the terminator: "abcd" fits into 5, becomes "abc" in 4 and nothing in 1.
  // A missing value takes the default whatever keepEmpty says, while a stored empty one takes it
  // only when keepEmpty is FALSE. Defaults are cut the same way, "default" to "def" in 4.
  const Case cases[] = {
      {1, 16, u"def", FALSE, u"abcd"},   {1, 5, nullptr, FALSE, u"abcd"},  {1, 4, nullptr, FALSE, u"abc"},
      {1, 1, nullptr, FALSE, u""},       {3, 16, nullptr, FALSE, u"wxyz"}, {3, 4, nullptr, FALSE, u"wxy"},
      {4, 16, nullptr, FALSE, u"ab"},    {5, 16, nullptr, FALSE, u"A"},    {2, 16, u"def", TRUE, u""},
      {2, 16, u"def", FALSE, u"def"},    {2, 16, nullptr, FALSE, u""},     {9, 16, u"default", TRUE, u"default"},
      {9, 4, u"default", FALSE, u"def"}, {9, 16, nullptr, TRUE, u""},
  };
  for (const Case& c : cases) {
    UINT answer = 0;
    EXPECT_EQ(text(c.id, c.capacity, c.def, c.keepEmpty, &answer), c.text)
        << c.id << " in " << c.capacity << (c.keepEmpty ? " keeping empty" : "");
    EXPECT_EQ(answer, c.text.size());
  }
  WCHAR one = u'#';
  // With capacity 0 not even a terminator may be written, so the character keeps its filler.
  EXPECT_EQ(QvGetMetricStringEx(m, 1, &one, 0, nullptr, FALSE), 0u);
  EXPECT_EQ(one, u'#');
  EXPECT_EQ(QvGetMetricStringEx(m, 1, nullptr, 8, nullptr, FALSE), 0u);

  // A null text is stored as an empty one, with its terminator.
  ASSERT_EQ(QvSetMetricString(m, 6, nullptr), S_OK);
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(getRaw(HKEY_CURRENT_USER, kKey, u"S6", &type, &data));
  EXPECT_EQ(type, DWORD(REG_SZ));
  EXPECT_EQ(data, (std::vector<BYTE>{0, 0}));
}

TEST_F(Metrics, MultiStringsEndInTwoTerminators) {
  // The length counts both terminators: 3 + 1 + 3 + 1 characters, and the one the literal adds
  // itself, make 9.
  ASSERT_EQ(QvSetMetricMultiString(m, 1, u"one\0two\0", 9), S_OK);
  DWORD type = 0;
  std::vector<BYTE> data;
  ASSERT_TRUE(getRaw(HKEY_CURRENT_USER, kKey, u"Z1", &type, &data));
  EXPECT_EQ(type, DWORD(REG_MULTI_SZ));
  // The stored data matches the 9 characters passed in, so no further terminator is added to a
  // list that already ends in two.
  EXPECT_EQ(data, stringBytes(std::u16string(u"one\0two\0\0", 9), false));
  ASSERT_EQ(setRaw(HKEY_CURRENT_USER, kKey, u"Z2", REG_MULTI_SZ, stringBytes(std::u16string(u"a\0b", 3), false)),
            ERROR_SUCCESS);
  ASSERT_EQ(QvSetMetricMultiString(m, 3, u"", 1), S_OK);
  struct Case {
    int id;  // 1 "one\0two\0\0", 2 "a\0b" without terminators, 3 empty, 9 missing
    UINT capacity;
    const WCHAR* def;
    BOOL keepEmpty;
    std::u16string buffer;  // up to the final terminator
  };
  // The answer leaves out the final terminator, so the full list answers 8 and needs a capacity of
  // 9. Two places are kept for the ending: in 8, six characters "one\0tw" remain and are closed
  // again, answering 7. In 6, the four that remain already end in a terminator, so the answer is
  // 4.
  const Case cases[] = {
      {1, 16, nullptr, FALSE, std::u16string(u"one\0two\0", 8)},
      {1, 10, nullptr, FALSE, std::u16string(u"one\0two\0", 8)},
      {1, 9, nullptr, FALSE, std::u16string(u"one\0two\0", 8)},
      {1, 8, nullptr, FALSE, std::u16string(u"one\0tw\0", 7)},
      {1, 6, nullptr, FALSE, std::u16string(u"one\0", 4)},
      {1, 2, nullptr, FALSE, u""},
      {2, 16, nullptr, FALSE, std::u16string(u"a\0b\0", 4)},
      {3, 16, u"list", FALSE, std::u16string(u"list\0", 5)},
      {3, 16, u"list", TRUE, u""},
      {9, 16, u"list", TRUE, std::u16string(u"list\0", 5)},
      {9, 4, u"list", FALSE, std::u16string(u"li\0", 3)},
  };
  for (const Case& c : cases) {
    std::vector<WCHAR> buffer(c.capacity + 1, u'#');
    const UINT answer = QvGetMetricMultiStringEx(m, c.id, buffer.data(), c.capacity, c.def, c.keepEmpty);
    EXPECT_EQ(answer, c.buffer.size()) << c.id << " in " << c.capacity;
    EXPECT_EQ(std::u16string(buffer.data(), c.buffer.size()), c.buffer) << c.id << " in " << c.capacity;
    // The final terminator and the unused rest are checked together as zeros.
    for (UINT i = UINT(c.buffer.size()); i < c.capacity; ++i) EXPECT_EQ(buffer[i], 0) << c.id << " at " << i;
    EXPECT_EQ(buffer[c.capacity], u'#');
  }
}

TEST_F(Metrics, AnyValueByItsNumberName) {
  ASSERT_EQ(QvSetMetric(m, 3, 0x01020304), S_OK);
  DWORD number = 0, count = 0;
  EXPECT_EQ(QvGetMetricAny(m, 3, REG_DWORD, &number, 4, &count), S_OK);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(number, 0x01020304u);
  // The value name "3" exists, but it holds a number, so asking for text finds nothing.
  EXPECT_EQ(QvGetMetricAny(m, 3, REG_SZ, &number, 4, &count), QV_E_NOTFOUND);
  EXPECT_EQ(QvGetMetricAny(m, 3, REG_DWORD, &number, 2, &count), QV_E_BUFFERTOOSMALL);
  EXPECT_EQ(count, 4u);
  EXPECT_EQ(QvGetMetricAny(m, 3, REG_DWORD, nullptr, 0, &count), S_OK);
  EXPECT_EQ(count, 4u);
  // The count is optional here, while QvGetMetricBinaryEx insists on it.
  EXPECT_EQ(QvGetMetricAny(m, 8, REG_DWORD, &number, 4, nullptr), QV_E_NOTFOUND);

  // Texts stored under the number's name, and their terminators.
  ASSERT_EQ(setRaw(HKEY_CURRENT_USER, kKey, u"10", REG_SZ, stringBytes(u"abc", true)), ERROR_SUCCESS);
  ASSERT_EQ(setRaw(HKEY_CURRENT_USER, kKey, u"11", REG_SZ, stringBytes(u"abc", false)), ERROR_SUCCESS);
  ASSERT_EQ(setRaw(HKEY_CURRENT_USER, kKey, u"12", REG_SZ, stringBytes(u"a", false)), ERROR_SUCCESS);
  struct Case {
    int id;
    DWORD size;
    HRESULT result;
    DWORD count;
    std::u16string buffer;  // the characters in the buffer afterwards
  };
  // Id 10 holds 8 bytes, its terminator included. Id 11 holds 6 without one: size 8 leaves room to
  // add it, but at size 6 the data fits and the terminator does not, so the text is cut and the
  // count asks for 6 + 2 = 8. The single character of id 12 in 2 bytes is returned unterminated
  // and still succeeds.
  const Case cases[] = {
      {10, 16, S_OK, 8, std::u16string(u"abc\0\0", 5)},  // a terminator after the bytes read
      {10, 8, S_OK, 8, std::u16string(u"abc\0", 4)},     // stored with its own
      {10, 6, QV_E_BUFFERTOOSMALL, 8, u"###"},
      {11, 8, S_OK, 6, std::u16string(u"abc\0", 4)},
      {11, 6, QV_E_BUFFERTOOSMALL, 8, std::u16string(u"ab\0", 3)},  // the last character gives way
      {12, 2, S_OK, 2, u"a"},
  };
  for (const Case& c : cases) {
    // Eight characters are 16 bytes, the largest size among the cases.
    std::vector<WCHAR> buffer(8, u'#');
    count = 0;
    EXPECT_EQ(QvGetMetricAny(m, c.id, REG_SZ, buffer.data(), c.size, &count), c.result) << c.id << " " << c.size;
    EXPECT_EQ(count, c.count) << c.id << " " << c.size;
    EXPECT_EQ(std::u16string(buffer.data(), c.buffer.size()), c.buffer) << c.id << " " << c.size;
  }
}

// One id can hold a number, a text, binary data and a list side by side, since each type has its
// own value name. Deleting one must leave the others alone.
TEST_F(Metrics, ExistenceAndDeletionByType) {
  ASSERT_EQ(QvSetMetric(m, 1, 1), S_OK);
  ASSERT_EQ(QvSetMetricString(m, 1, u"s"), S_OK);
  ASSERT_EQ(QvSetMetricBinary(m, 1, "b", 1), S_OK);
  ASSERT_EQ(QvSetMetricMultiString(m, 1, u"z\0", 3), S_OK);
  ASSERT_EQ(setRaw(HKEY_CURRENT_USER, kKey, u"S2", REG_DWORD, dword(2)), ERROR_SUCCESS);  // a name with the wrong type
  for (DWORD type : {1u, 3u, 4u, 7u}) EXPECT_EQ(QvDoesMetricExist(m, -1, type), S_OK) << type;
  EXPECT_EQ(QvDoesMetricExist(m, 1, 9), S_FALSE);  // named "Z1", but REG_MULTI_SZ is not type 9
  EXPECT_EQ(QvDoesMetricExist(m, 2, QV_METRIC_STRING), S_FALSE);
  EXPECT_EQ(QvDoesMetricExist(m, 3, QV_METRIC_DWORD), S_FALSE);

  EXPECT_EQ(QvDeleteMetric(m, 1, QV_METRIC_BINARY), S_OK);
  EXPECT_EQ(QvDoesMetricExist(m, 1, QV_METRIC_BINARY), S_FALSE);
  EXPECT_EQ(QvDoesMetricExist(m, 1, QV_METRIC_DWORD), S_OK);
  // Deleting a second time fails, because the key is open but the value is gone.
  EXPECT_EQ(QvDeleteMetric(m, 1, QV_METRIC_BINARY), E_FAIL);
  // The name is the full value name with its prefix, as QvMetricGetName builds it for id 1.
  EXPECT_EQ(QvDeleteMetricUsingName(m, u"Z1", QV_METRIC_MULTISTRING), S_OK);
  EXPECT_EQ(QvDoesMetricExist(m, 1, QV_METRIC_MULTISTRING), S_FALSE);
  EXPECT_EQ(QvDeleteMetricUsingName(m, u"Z1", QV_METRIC_MULTISTRING), E_FAIL);
}

TEST_F(Metrics, ASubKeyGoesBelowTheParentsOwnMetricsKey) {
  struct Case {
    const WCHAR* application;
    const WCHAR* parentSubKey;
    const WCHAR* path;  // of the sub-key "Panes"
  };
  // The parent's own sub-key is dropped: with "Layout\\Left" open, "Panes" still lands directly
  // below "Metrics".
  const Case cases[] = {
      {u"Tool", nullptr, u"Software\\Quonmark\\Tool\\2.5\\Metrics\\Panes"},
      {u"Tool", u"Layout\\Left", u"Software\\Quonmark\\Tool\\2.5\\Metrics\\Panes"},
      // An application whose name holds "Metrics", or is it: its own key is not cut short.
      {u"MetricsTool", u"Layout", u"Software\\Quonmark\\MetricsTool\\2.5\\Metrics\\Panes"},
      {u"Metrics", nullptr, u"Software\\Quonmark\\Metrics\\2.5\\Metrics\\Panes"},
      {u"Tool", u"Metrics", u"Software\\Quonmark\\Tool\\2.5\\Metrics\\Panes"},
  };
  for (const Case& c : cases) {
    HQVMETRIC parent = nullptr, child = nullptr;
    ASSERT_EQ(QvMetric_Open(&parent, c.application, kVersion, c.parentSubKey), S_OK);
    EXPECT_EQ(QvMetric_OpenSubKey(&child, parent, u"Panes"), S_OK);
    ASSERT_EQ(QvSetMetric(child, 1, 11), S_OK);
    DWORD type = 0;
    std::vector<BYTE> data;
    // The path is narrowed to plain characters for the failure message. The shortest paths here
    // have exactly 40, so the range stays inside each of them; longer ones are shown cut.
    EXPECT_TRUE(getRaw(HKEY_CURRENT_USER, c.path, u"1", &type, &data)) << std::string(c.path, c.path + 40);
    QvMetric_Close(child);
    QvMetric_Close(parent);
    // Several rows expect the same path, so the tree is removed to make each row write its own
    // value.
    QvRegDeleteKey(HKEY_CURRENT_USER, u"Software\\Quonmark");
  }
  // A path given whole: below its last "Metrics"; one without has no metrics key.
  HQVMETRIC parent = nullptr, child = nullptr;
  ASSERT_EQ(QvMetric_OpenAppVersion(&parent, u"Software\\Metrics\\x\\Metrics", u"Sub"), S_OK);
  // A null sub-key opens the metrics key itself, so the value lands beside "Sub" and not in it.
  ASSERT_EQ(QvMetric_OpenSubKey(&child, parent, nullptr), S_OK);
  ASSERT_EQ(QvSetMetric(child, 1, 1), S_OK);
  EXPECT_EQ(QvGetMetric(child, 1), 1u);
  DWORD type = 0;
  std::vector<BYTE> data;
  EXPECT_TRUE(getRaw(HKEY_CURRENT_USER, u"Software\\Metrics\\x\\Metrics", u"1", &type, &data));
  QvMetric_Close(child);
  QvMetric_Close(parent);
  ASSERT_EQ(QvMetric_OpenAppVersion(&parent, u"Software\\Other\\MetricsTool", nullptr), S_OK);
  child = reinterpret_cast<HQVMETRIC>(1);
  // "MetricsTool" merely begins with the word; a whole path part named "Metrics" is required.
  EXPECT_EQ(QvMetric_OpenSubKey(&child, parent, u"Panes"), E_FAIL);
  EXPECT_EQ(child, nullptr);
  QvMetric_Close(parent);
}

TEST_F(Metrics, CloseAndDeleteKeyTakesTheWholeTree) {
  HQVMETRIC h = nullptr, below = nullptr;
  ASSERT_EQ(QvMetric_Open(&h, kApp, kVersion, u"Session"), S_OK);
  // A sub-key starts from the metrics key and not from h, so "Session" has to be repeated to get
  // below h.
  ASSERT_EQ(QvMetric_OpenSubKey(&below, h, u"Session\\Deeper\\Still"), S_OK);
  ASSERT_EQ(QvSetMetric(below, 1, 1), S_OK);
  QvMetric_Close(below);
  EXPECT_EQ(QvMetric_CloseAndDeleteKey(h), S_OK);
  EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, u"Software\\Quonmark\\Tool\\2.5\\Metrics\\Session"));
  // Only the key h was opened on goes, with all beneath it; the metrics key above it stays.
  EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, kKey));
  EXPECT_EQ(QvMetric_CloseAndDeleteKey(h), E_FAIL);  // no longer open
}

TEST_F(Metrics, DeletingApplicationAndMetricsKeysUnderBothRoots) {
  const WCHAR kAppKey[] = u"Software\\Quonmark\\Tool\\2.5";
  const WCHAR kOtherVersion[] = u"Software\\Quonmark\\Tool\\2.6";
  // Rebuilds the same keys under both roots. Administrator rights are needed only for the
  // machine's keys and are off again at the end, so a step that needs them must switch them on
  // after this call.
  auto fill = [&]() {
    administrator(true);
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
      createKey(root, u"Software\\Quonmark\\Tool\\2.5\\Metrics\\Windows");
      createKey(root, kOtherVersion);
    }
    administrator(false);
  };
  fill();
  // Removes the whole key of this version and not just its metrics, but only for the current user.
  EXPECT_EQ(QvMetric_DeleteUserMetrics(kApp, kVersion), S_OK);
  EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, kAppKey));
  EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, kAppKey));
  EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, kOtherVersion));

  // Without administrator rights the machine's keys stay, and that is no failure.
  fill();
  EXPECT_EQ(QvMetric_DeleteAll(kApp, kVersion), S_OK);
  EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, kAppKey));
  EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, u"Software\\Quonmark\\Tool\\2.5\\Metrics\\Windows"));
  administrator(true);
  // The user's key is already gone from the call before, and that does not count as a failure
  // either.
  EXPECT_EQ(QvMetric_DeleteAll(kApp, kVersion), S_OK);
  EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, kAppKey));
  EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, kOtherVersion));

  fill();
  administrator(true);
  EXPECT_EQ(QvMetric_DeleteKey(kApp, kVersion, u"Windows"), S_OK);
  for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
    EXPECT_FALSE(keyExists(root, u"Software\\Quonmark\\Tool\\2.5\\Metrics\\Windows"));
    EXPECT_TRUE(keyExists(root, kKey));
  }
  // Without a sub-key the metrics key itself is deleted, while the version key above it remains.
  EXPECT_EQ(QvMetric_DeleteKeyHiveAndVersion(kApp, kVersion, u"Quonmark", nullptr), S_OK);
  EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, kKey));
  EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, kAppKey));
  // Without a version part, and a company of the caller's.
  createKey(HKEY_CURRENT_USER, u"Software\\Acme\\Tool\\Metrics");
  // Major version 0 leaves out the version part despite the minor 1, so the key deleted is the
  // application's own.
  EXPECT_EQ(QvMetric_DeleteAllHiveAndVersion(kApp, 0x00010000, u"Acme"), S_OK);
  EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, u"Software\\Acme\\Tool"));
  EXPECT_TRUE(keyExists(HKEY_CURRENT_USER, u"Software\\Acme"));
  // A missing application is answered with S_OK here, whereas the open functions report
  // E_INVALIDARG.
  EXPECT_EQ(QvMetric_DeleteAllHiveAndVersion(nullptr, kVersion, u"Acme"), S_OK);
}

TEST_F(Metrics, AnotherProcessReadsWhatThisOneWroteAndTheOtherWayRound) {
  // All three values share id 4 without clashing, as they are stored under "4", "S4" and "B4".
  ASSERT_EQ(QvSetMetric(m, 4, 1234), S_OK);
  ASSERT_EQ(QvSetMetricString(m, 4, u"written here"), S_OK);
  const BYTE bytes[2] = {0xBE, 0xEF};
  ASSERT_EQ(QvSetMetricBinary(m, 4, bytes, 2), S_OK);
  std::string output;
  ASSERT_EQ(probe("get Tool 4", &output), 0);
  // The second process prints the number, the text and the bytes in hexadecimal, separated by
  // spaces.
  EXPECT_EQ(output, "1234 written here beef\n");

  // Through the handle that is open all along: nothing is cached.
  ASSERT_EQ(probe("set Tool 5 987 there"), 0);
  EXPECT_EQ(QvGetMetric(m, 5), 987u);
  WCHAR text[16];
  EXPECT_EQ(QvGetMetricStringEx(m, 5, text, 16, nullptr, FALSE), 5u);
  EXPECT_EQ(std::u16string(text), u"there");
  BYTE read[4];
  EXPECT_EQ(QvGetMetricBinary(m, 5, read, 4), 3u);
  // Setting id 5 in the second process also stores these three bytes, though they are not among
  // its arguments.
  EXPECT_EQ(std::vector<BYTE>(read, read + 3), (std::vector<BYTE>{5, 0xA5, 0}));
  // A value the second process deletes is gone here too.
  EXPECT_EQ(QvDeleteMetric(m, 5, QV_METRIC_DWORD), S_OK);
  ASSERT_EQ(probe("get Tool 5", &output), 0);
  EXPECT_EQ(output, "0 there 05a500\n");
}
