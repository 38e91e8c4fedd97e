// Registry metrics: an application's per-user settings, numbered values of four types in
// the application's "Metrics" key under HKEY_CURRENT_USER.
//
// The key is "Software\<company>\<application>\<major>.<minor>\Metrics" from a version
// with the major version in bits 24 to 31 and the minor in bits 16 to 23 (the low 16
// bits are not used), or "Software\<company>\<application>\Metrics" when the major
// version is 0 (version >> 16 at most 255). The company is "Quonmark" for every function
// without a company argument. Company, application and sub-key are put into the path as
// they are, never read as a format.
//
// A value is named by its id's absolute value and its type:
//   type 1 (REG_SZ) "S<id>", 3 (REG_BINARY) "B<id>", 4 (REG_DWORD) "<id>", any other
//   type (7 is used) REG_MULTI_SZ "Z<id>".
// A handle of null or -1 (QV_METRIC_NONE), or one that is not open, reads as a missing
// key: its default, 0, E_FAIL or S_FALSE as each function says. Values are read and
// written through the open key at each call; nothing is cached, so another process sees
// a change at once. A handle may be used from several threads while it is not closed.
#pragma once

#include "kernel/error_codes.h"
#include "platform/com.h"
#include "platform/export.h"
#include "platform/registry.h"
#include "platform/types.h"

struct _qvmetric;
typedef struct _qvmetric* HQVMETRIC;
#define QV_METRIC_NONE ((HQVMETRIC)(INT_PTR)-1)

// The value types of the metrics.
#define QV_METRIC_STRING 1
#define QV_METRIC_BINARY 3
#define QV_METRIC_DWORD 4
#define QV_METRIC_MULTISTRING 7

// Longest value name with its terminator ("Z2147483648").
#define QV_METRIC_NAME_CHARS 16
// Most bytes a stream metric holds.
#define QV_METRIC_STREAM_BYTES 2048

// Opening: each allocates a handle into *metrics, joins the key path and the sub-key
// (null or empty: none) with "\", and creates or opens that key under HKEY_CURRENT_USER.
// The handle is handed out even when the key cannot be opened (the answer is then the
// HRESULT of the Win32 error); the caller closes it. E_INVALIDARG for a null address or
// a null path, application or company (*metrics is null then); a path longer than 259
// characters answers HRESULT_FROM_WIN32(ERROR_FILENAME_EXCED_RANGE) with a handle
// without key; E_OUTOFMEMORY.
QV_API HRESULT QvMetric_OpenAppVersion(HQVMETRIC* metrics, const WCHAR* keyPath, const WCHAR* subKey);
QV_API HRESULT QvMetric_OpenRegHiveAndVersion(HQVMETRIC* metrics, const WCHAR* application, DWORD version,
                                              const WCHAR* company, const WCHAR* subKey);
QV_API HRESULT QvMetric_Open(HQVMETRIC* metrics, const WCHAR* application, DWORD version, const WCHAR* subKey);
// The parent's metrics key (the path up to and including its own "\Metrics": the one
// its open call put there, or for a path given whole the last key named "Metrics" in
// that path) joined with subKey. E_FAIL for a parent that is not open or whose path
// names no metrics key.
QV_API HRESULT QvMetric_OpenSubKey(HQVMETRIC* metrics, HQVMETRIC parent, const WCHAR* subKey);
// Closes the key and frees the handle; S_OK, also for null or a handle that is not open.
QV_API HRESULT QvMetric_Close(HQVMETRIC metrics);
// Closes, deletes the handle's key with everything below it (QvRegDeleteKey) and frees
// the handle; E_FAIL for a handle that is not open or a key that cannot be deleted.
QV_API HRESULT QvMetric_CloseAndDeleteKey(HQVMETRIC metrics);

// Deleting keys by name, each with everything below it; S_OK whatever was found (a root
// that refuses is left as it is). The application key ("Software\<company>\<app>\<major>.
// <minor>", or without the version) under HKEY_LOCAL_MACHINE and HKEY_CURRENT_USER, or
// under HKEY_CURRENT_USER only; the metrics key (with the sub-key when given) under both.
QV_API HRESULT QvMetric_DeleteAllHiveAndVersion(const WCHAR* application, DWORD version, const WCHAR* company);
QV_API HRESULT QvMetric_DeleteAll(const WCHAR* application, DWORD version);
QV_API HRESULT QvMetric_DeleteUserMetrics(const WCHAR* application, DWORD version);
QV_API HRESULT QvMetric_DeleteKeyHiveAndVersion(const WCHAR* application, DWORD version, const WCHAR* company,
                                                const WCHAR* subKey);
QV_API HRESULT QvMetric_DeleteKey(const WCHAR* application, DWORD version, const WCHAR* subKey);

// The value name of id and type into name (QV_METRIC_NAME_CHARS characters); answers
// its length (0 for a null name). The handle is not used.
QV_API UINT QvMetricGetName(HQVMETRIC metrics, int id, DWORD type, WCHAR* name);

// Numbers (REG_DWORD).
// The value, or 0 when it cannot be read as 4 bytes.
QV_API DWORD QvGetMetric(HQVMETRIC metrics, int id);
// The value, or def when it cannot be read; when minimum and maximum differ, that is then
// limited to minimum..maximum (compared as unsigned numbers).
QV_API DWORD QvGetMetricEx(HQVMETRIC metrics, int id, DWORD minimum, DWORD maximum, DWORD def);
// Whether the value (or def when it cannot be read) is not 0.
QV_API BOOL QvGetMetricBool(HQVMETRIC metrics, int id, BOOL def);
// S_OK or E_FAIL.
QV_API HRESULT QvSetMetric(HQVMETRIC metrics, int id, DWORD value);
// The same under a name of the caller's.
QV_API DWORD QvGetMetricUsingName(HQVMETRIC metrics, const WCHAR* name, DWORD def);
// S_OK, the HRESULT of the Win32 error, or E_FAIL without a key.
QV_API HRESULT QvSetMetricUsingName(HQVMETRIC metrics, const WCHAR* name, DWORD value);

// Bytes (REG_BINARY).
// Reads the value into buffer and zero-fills the rest of it; answers the bytes read. On
// any failure, a value larger than the buffer among them, the whole buffer is zeroed and
// the answer is 0.
QV_API DWORD QvGetMetricBinary(HQVMETRIC metrics, int id, void* buffer, DWORD size);
// E_INVALIDARG for a null count, or a null buffer with a size; QV_E_NOTFOUND without a
// key. S_OK with *count the bytes read and the rest of the buffer zeroed (null buffer and
// size 0: *count is the value's size); a value larger than the buffer: *count its size,
// QV_E_BUFFERTOOSMALL; any other failure: *count 0, the buffer zeroed, S_FALSE.
QV_API HRESULT QvGetMetricBinaryEx(HQVMETRIC metrics, int id, void* buffer, DWORD size, DWORD* count);
// S_OK or E_FAIL.
QV_API HRESULT QvSetMetricBinary(HQVMETRIC metrics, int id, const void* data, DWORD length);
// Writes the binary value into the stream from its start. E_POINTER for a null stream,
// E_UNEXPECTED for an empty or unreadable value or a short write, E_OUTOFMEMORY.
QV_API HRESULT QvGetMetricStream(HQVMETRIC metrics, int id, IStream* stream);
// Stores the bytes of a stream on global memory (CreateStreamOnHGlobal) up to its
// current position. E_POINTER for a null stream, E_INVALIDARG for another kind of stream
// or more than QV_METRIC_STREAM_BYTES bytes, E_UNEXPECTED for none (or a position past
// the stream's memory), else as QvSetMetricBinary.
QV_API HRESULT QvSetMetricStream(HQVMETRIC metrics, int id, IStream* stream);

// Text (REG_SZ) into a buffer of capacity characters, always terminated within it (a
// longer value is cut to capacity - 1 characters); the rest of the buffer is zeroed.
// Answers the text's length. A missing value, or an empty one unless keepEmpty, gives
// the default (cut the same way; none: an empty text); an empty value with keepEmpty
// stays empty. 0 with nothing written for a null buffer or a capacity of 0.
QV_API UINT QvGetMetricStringEx(HQVMETRIC metrics, int id, WCHAR* buffer, UINT capacity, const WCHAR* def,
                                BOOL keepEmpty);
// Stores a REG_SZ with its terminator (a null text as an empty one); S_OK or E_FAIL.
QV_API HRESULT QvSetMetricString(HQVMETRIC metrics, int id, const WCHAR* text);
// The same for the REG_MULTI_SZ value: texts one after the other, each with its
// terminator, and one more terminator at the end. The buffer always ends in two
// terminators within its capacity (a longer value is cut to capacity - 2 characters);
// the answer is the characters before the final terminator ("a\0b\0\0" gives 4). The
// default is one text, given as a list of that one text.
QV_API UINT QvGetMetricMultiStringEx(HQVMETRIC metrics, int id, WCHAR* buffer, UINT capacity, const WCHAR* def,
                                     BOOL keepEmpty);
// Stores length characters (all texts and both terminators) as REG_MULTI_SZ; S_OK or E_FAIL.
QV_API HRESULT QvSetMetricMultiString(HQVMETRIC metrics, int id, const WCHAR* data, UINT length);

// The value named "<id>" whatever its type, when stored with that type, into a buffer
// of size bytes; *count (optional) receives the bytes. E_UNEXPECTED without a key;
// QV_E_BUFFERTOOSMALL with *count the size needed when it does not fit; QV_E_NOTFOUND
// when it is missing or of another type. A text (type 1) is terminated: at the bytes
// read when two more fit; else, when at least 3 bytes were read and the last character
// is not 0, that character becomes the terminator, *count grows by 2 and the answer is
// QV_E_BUFFERTOOSMALL.
QV_API HRESULT QvGetMetricAny(HQVMETRIC metrics, int id, DWORD type, void* buffer, DWORD size, DWORD* count);
// S_OK when the value of that type's name exists and is stored with the type given (7 for
// REG_MULTI_SZ); S_FALSE otherwise.
QV_API HRESULT QvDoesMetricExist(HQVMETRIC metrics, int id, DWORD type);
// Deletes the value of that type's name: S_OK, E_FAIL, or S_FALSE without a key.
QV_API HRESULT QvDeleteMetric(HQVMETRIC metrics, int id, DWORD type);
// Deletes the value of that name (the type is not used); results as QvDeleteMetric.
QV_API HRESULT QvDeleteMetricUsingName(HQVMETRIC metrics, const WCHAR* name, DWORD type);
