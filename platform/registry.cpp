/*
 * Answers the registry calls from two shared trees, one for each root. A handle is the address of
 * an OpenKey, which holds a path and the granted rights but no pointer into the tree, so a call
 * finds its key afresh. Calls on keys take g_mutex, turn the handle into its OpenKey, check the
 * rights, then read through tree() or edit through change(). An edit repeats its lookups inside
 * the function given to change(), because the tree may be loaded again before that function runs.
 * Such a function must report an error before it alters anything, since change() does not undo a
 * refused edit.
 */
#include "platform/registry.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <set>

#include "platform/hresult.h"
#include "platform/registry_file.h"

using platform::registry::Key;
using platform::registry::RootFile;
using platform::registry::Value;

namespace {

// What grant() refuses or strips on the machine root for anyone but an administrator. Together
// they are 0xD0026, so KEY_ALL_ACCESS (0xF003F) without them leaves 0x20019, which is KEY_READ.
const REGSAM kWriteRights = KEY_SET_VALUE | KEY_CREATE_SUB_KEY | KEY_CREATE_LINK | DELETE | WRITE_DAC | WRITE_OWNER;
// Both limits count UTF-16 units without the terminator. A key name over its limit is refused on
// opening too, a value name only on setting.
const size_t kMaxKeyName = 255;
const size_t kMaxValueName = 16383;

// Not recursive: a function that holds it must not call another that locks it. The mutex of the
// reports is taken while this one is held, so this one comes first.
std::mutex g_mutex;  // one call at a time in this process
RootFile g_user(false);
RootFile g_machine(true);

// An open key: its root and its path of names, with the access it was opened for.
struct OpenKey {
  RootFile* root;
  // Full path from the root, empty for the root itself. A key deleted and created again at this
  // path is reached by the old handle once more.
  std::vector<std::u16string> path;
  REGSAM access;
};
// Owns the records made by handOut(), until RegCloseKey() or resetRegistry() deletes them. The two
// static root records below must stay out of it.
std::set<OpenKey*> g_open;
OpenKey g_userRoot{&g_user, {}, KEY_ALL_ACCESS};
OpenKey g_machineRoot{&g_machine, {}, KEY_ALL_ACCESS};

// Root is an administrator; with the registry moved (tests), QV_REGISTRY_ADMIN decides
// when it is set: "1" is one, anything else is not.
bool administrator() {
  const char* dir = std::getenv("QV_REGISTRY_DIR");
  const char* admin = std::getenv("QV_REGISTRY_ADMIN");
  if (dir && *dir && admin) return std::strcmp(admin, "1") == 0;
  return geteuid() == 0;
}

// The address is looked up in g_open before anything is read through it, so a closed handle does
// not lead to freed memory. The caller must hold g_mutex for as long as it uses the result.
OpenKey* openKeyOf(HKEY key) {
  if (key == HKEY_CURRENT_USER) return &g_userRoot;
  if (key == HKEY_LOCAL_MACHINE) return &g_machineRoot;
  auto it = g_open.find(reinterpret_cast<OpenKey*>(key));
  return it == g_open.end() ? nullptr : *it;
}

// The rights a caller gets of what it asks for, or false when the root refuses them.
bool grant(RootFile* root, REGSAM desired, REGSAM* granted) {
  REGSAM rights = desired & MAXIMUM_ALLOWED ? REGSAM(KEY_ALL_ACCESS) : desired;
  if (root->machine() && !administrator()) {
    // MAXIMUM_ALLOWED is left out of this test, so asking for it alone loses the write rights
    // without an error, while a write right named beside it is still refused.
    if ((desired & ~MAXIMUM_ALLOWED) & kWriteRights) return false;
    rights &= ~kWriteRights;
  }
  *granted = rights;
  return true;
}

// Whether the handle may use a right; writes to the machine root need an administrator.
bool allowed(const OpenKey* k, REGSAM right) {
  if (!(k->access & right)) return false;
  return !(right & kWriteRights) || !k->root->machine() || administrator();
}

// Names of a sub-key path: "a\b\" is a, b; an empty text is no name at all.
LONG splitPath(LPCWSTR subKey, std::vector<std::u16string>* names) {
  names->clear();
  if (!subKey || !*subKey) return ERROR_SUCCESS;
  if (*subKey == u'\\') return ERROR_BAD_PATHNAME;
  std::u16string path(subKey);
  // Only one closing separator is forgiven: "a\\" becomes "a\", whose second name is empty and
  // fails, as the middle one of "a\\b" does.
  if (path.back() == u'\\') path.pop_back();
  size_t start = 0;
  for (;;) {
    size_t end = path.find(u'\\', start);
    std::u16string name = path.substr(start, end == std::u16string::npos ? std::u16string::npos : end - start);
    if (name.empty()) return ERROR_BAD_PATHNAME;
    if (name.size() > kMaxKeyName) return ERROR_INVALID_PARAMETER;
    names->push_back(std::move(name));
    if (end == std::u16string::npos) return ERROR_SUCCESS;
    start = end + 1;
  }
}

// Walks the first count names down from root and gives null at the first missing one. A count of 0
// gives root itself; one less than the path's length gives the parent.
Key* find(Key& root, const std::vector<std::u16string>& path, size_t count) {
  Key* key = &root;
  for (size_t i = 0; key && i < count; ++i) key = key->findKey(path[i]);
  return key;
}

const Key* find(const Key& root, const std::vector<std::u16string>& path) {
  return find(const_cast<Key&>(root), path, path.size());
}

// The default value is stored under the empty name, so null and "" reach the same entry.
std::u16string valueName(LPCWSTR name) { return name ? std::u16string(name) : std::u16string(); }

HKEY handOut(RootFile* root, std::vector<std::u16string> path, REGSAM access) {
  OpenKey* k = new OpenKey{root, std::move(path), access};
  g_open.insert(k);
  return reinterpret_cast<HKEY>(k);
}

// Copies data into a caller's buffer by the rules of RegQueryValueExW.
LONG deliverData(const Value& v, LPDWORD type, LPBYTE data, LPDWORD dataBytes) {
  if (data && !dataBytes) return ERROR_INVALID_PARAMETER;
  if (type) *type = v.type;
  if (!dataBytes) return ERROR_SUCCESS;
  const DWORD size = static_cast<DWORD>(v.data.size());
  if (data && *dataBytes < size) {
    *dataBytes = size;
    return ERROR_MORE_DATA;
  }
  // An empty value is not copied, because its data pointer may be null, which memcpy must not be
  // given even for 0 bytes.
  if (data && size) std::memcpy(data, v.data.data(), size);
  *dataBytes = size;
  return ERROR_SUCCESS;
}

// Copies a name by the rules of RegEnumKeyExW.
LONG deliverName(const std::u16string& name, LPWSTR out, LPDWORD chars) {
  if (!out || !chars) return ERROR_INVALID_PARAMETER;
  // An equal size fails too, since the terminator needs a place: "abc" needs a capacity of 4. On
  // failure *chars keeps the capacity and does not receive the length needed.
  if (name.size() >= *chars) return ERROR_MORE_DATA;
  std::memcpy(out, name.data(), name.size() * sizeof(WCHAR));
  out[name.size()] = 0;
  *chars = static_cast<DWORD>(name.size());
  return ERROR_SUCCESS;
}

LONG createKey(HKEY key, LPCWSTR subKey, REGSAM desired, HKEY* result, LPDWORD disposition) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  std::lock_guard<std::mutex> hold(g_mutex);
  OpenKey* base = openKeyOf(key);
  if (!base) return ERROR_INVALID_HANDLE;
  std::vector<std::u16string> names;
  if (LONG e = splitPath(subKey, &names)) return e;
  RootFile* root = base->root;
  std::vector<std::u16string> path = base->path;
  path.insert(path.end(), names.begin(), names.end());
  const Key& tree = root->tree();
  // Tested apart from the full path, so that a handle whose key was deleted gets an error instead
  // of creating that key again.
  if (!find(tree, base->path)) return ERROR_KEY_DELETED;
  REGSAM granted;
  if (find(tree, path)) {
    if (!grant(root, desired, &granted)) return ERROR_ACCESS_DENIED;
    if (disposition) *disposition = REG_OPENED_EXISTING_KEY;
  } else {
    // Both checks come before change(), so a refusal leaves no new key in the file. Opening an
    // existing key, above, does not ask for any right on the base handle.
    if (!allowed(base, KEY_CREATE_SUB_KEY) || !grant(root, desired, &granted)) return ERROR_ACCESS_DENIED;
    const size_t depth = base->path.size();
    LONG e = root->change([&](Key& t) -> LONG {
      Key* k = find(t, path, depth);
      if (!k) return ERROR_KEY_DELETED;
      // Names that exist are entered and only missing ones are added: for a\b\c with a present, b
      // and c are new.
      for (size_t i = depth; i < path.size(); ++i) {
        Key* next = k->findKey(path[i]);
        k = next ? next : k->addKey(path[i]);
      }
      return ERROR_SUCCESS;
    });
    if (e) return e;
    if (disposition) *disposition = REG_CREATED_NEW_KEY;
  }
  *result = handOut(root, std::move(path), granted);
  return ERROR_SUCCESS;
}

}  // namespace

LSTATUS RegOpenKeyExW(HKEY key, LPCWSTR subKey, DWORD options, REGSAM desired, HKEY* result) {
  if (!result) return ERROR_INVALID_PARAMETER;
  *result = nullptr;
  if (options & ~DWORD(8)) return ERROR_INVALID_PARAMETER;  // only REG_OPTION_OPEN_LINK
  std::lock_guard<std::mutex> hold(g_mutex);
  OpenKey* base = openKeyOf(key);
  if (!base) return ERROR_INVALID_HANDLE;
  std::vector<std::u16string> names;
  if (LONG e = splitPath(subKey, &names)) return e;
  std::vector<std::u16string> path = base->path;
  path.insert(path.end(), names.begin(), names.end());
  const Key& tree = base->root->tree();
  if (!find(tree, base->path)) return ERROR_KEY_DELETED;
  if (!find(tree, path)) return ERROR_FILE_NOT_FOUND;
  REGSAM granted;
  // A missing key was answered above, so a denial here means that the key exists.
  if (!grant(base->root, desired, &granted)) return ERROR_ACCESS_DENIED;
  *result = handOut(base->root, std::move(path), granted);
  return ERROR_SUCCESS;
}

LSTATUS RegCreateKeyExW(HKEY key, LPCWSTR subKey, DWORD reserved, LPWSTR keyClass, DWORD options, REGSAM desired,
                        const struct _SECURITY_ATTRIBUTES* security, HKEY* result, LPDWORD disposition) {
  if (options & ~DWORD(REG_OPTION_VOLATILE)) return ERROR_INVALID_PARAMETER;
  return createKey(key, subKey, desired, result, disposition);
}

// Takes no lock itself, since createKey() does. MAXIMUM_ALLOWED makes grant() trim the rights
// where it would refuse a named write right.
LSTATUS RegCreateKeyW(HKEY key, LPCWSTR subKey, HKEY* result) {
  return createKey(key, subKey, MAXIMUM_ALLOWED, result, nullptr);
}

LSTATUS RegCloseKey(HKEY key) {
  std::lock_guard<std::mutex> hold(g_mutex);
  // The predefined roots are not in g_open, so without this test the lookup would call them
  // invalid.
  if (key == HKEY_CURRENT_USER || key == HKEY_LOCAL_MACHINE) return ERROR_SUCCESS;
  auto it = g_open.find(reinterpret_cast<OpenKey*>(key));
  if (it == g_open.end()) return ERROR_INVALID_HANDLE;
  delete *it;
  g_open.erase(it);
  return ERROR_SUCCESS;
}

LSTATUS RegQueryValueExW(HKEY key, LPCWSTR name, LPDWORD reserved, LPDWORD type, LPBYTE data, LPDWORD dataBytes) {
  std::lock_guard<std::mutex> hold(g_mutex);
  OpenKey* k = openKeyOf(key);
  if (!k) return ERROR_INVALID_HANDLE;
  // Tested here as well as in deliverData(), so that the bad argument is answered before a missing
  // right or value.
  if (data && !dataBytes) return ERROR_INVALID_PARAMETER;
  if (!allowed(k, KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  const Key* node = find(k->root->tree(), k->path);
  if (!node) return ERROR_KEY_DELETED;
  const Value* v = node->findValue(valueName(name));
  if (!v) return ERROR_FILE_NOT_FOUND;
  return deliverData(*v, type, data, dataBytes);
}

LSTATUS RegSetValueExW(HKEY key, LPCWSTR name, DWORD reserved, DWORD type, const BYTE* data, DWORD dataBytes) {
  std::lock_guard<std::mutex> hold(g_mutex);
  OpenKey* k = openKeyOf(key);
  if (!k) return ERROR_INVALID_HANDLE;
  if (!data && dataBytes) return ERROR_INVALID_PARAMETER;
  const std::u16string n = valueName(name);
  if (n.size() > kMaxValueName) return ERROR_INVALID_PARAMETER;
  if (!allowed(k, KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  return k->root->change([&](Key& t) -> LONG {
    Key* node = find(t, k->path, k->path.size());
    if (!node) return ERROR_KEY_DELETED;
    Value* v = node->findValue(n);
    if (!v) {
      // Appending keeps values in the order they were first set. An existing value keeps its place
      // and the spelling of its name, and only its type and data change.
      node->values.push_back(Value());
      v = &node->values.back();
      v->name = n;
    }
    v->type = type;
    v->data.assign(data, data + dataBytes);
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteValueW(HKEY key, LPCWSTR name) {
  std::lock_guard<std::mutex> hold(g_mutex);
  OpenKey* k = openKeyOf(key);
  if (!k) return ERROR_INVALID_HANDLE;
  if (!allowed(k, KEY_SET_VALUE)) return ERROR_ACCESS_DENIED;
  const std::u16string n = valueName(name);
  return k->root->change([&](Key& t) -> LONG {
    Key* node = find(t, k->path, k->path.size());
    if (!node) return ERROR_KEY_DELETED;
    // Returning the error here keeps change() from rewriting the file for nothing.
    if (!node->findValue(n)) return ERROR_FILE_NOT_FOUND;
    node->removeValue(n);
    return ERROR_SUCCESS;
  });
}

LSTATUS RegDeleteKeyW(HKEY key, LPCWSTR subKey) {
  if (!subKey) return ERROR_INVALID_PARAMETER;
  std::lock_guard<std::mutex> hold(g_mutex);
  OpenKey* base = openKeyOf(key);
  if (!base) return ERROR_INVALID_HANDLE;
  std::vector<std::u16string> names;
  if (LONG e = splitPath(subKey, &names)) return e;
  std::vector<std::u16string> path = base->path;
  path.insert(path.end(), names.begin(), names.end());
  const Key& tree = base->root->tree();
  if (!find(tree, base->path)) return ERROR_KEY_DELETED;
  const Key* target = find(tree, path);
  if (!target) return ERROR_FILE_NOT_FOUND;
  // An empty path is a root. Refusing it also keeps path.size() - 1 and path.back() below within
  // bounds.
  if (path.empty() || !target->keys.empty()) return ERROR_ACCESS_DENIED;
  if (base->root->machine() && !administrator()) return ERROR_ACCESS_DENIED;
  return base->root->change([&](Key& t) -> LONG {
    Key* parent = find(t, path, path.size() - 1);
    Key* k = parent ? parent->findKey(path.back()) : nullptr;
    if (!k) return ERROR_FILE_NOT_FOUND;
    // Tested again because another process may have added a sub-key after the first look, before
    // change() held the file lock.
    if (!k->keys.empty()) return ERROR_ACCESS_DENIED;
    parent->removeKey(path.back());
    return ERROR_SUCCESS;
  });
}

LSTATUS RegEnumKeyExW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved, LPWSTR keyClass,
                      LPDWORD classChars, struct _FILETIME* lastWriteTime) {
  std::lock_guard<std::mutex> hold(g_mutex);
  OpenKey* k = openKeyOf(key);
  if (!k) return ERROR_INVALID_HANDLE;
  if (!allowed(k, KEY_ENUMERATE_SUB_KEYS)) return ERROR_ACCESS_DENIED;
  const Key* node = find(k->root->tree(), k->path);
  if (!node) return ERROR_KEY_DELETED;
  // The index counts into the list as it is now; no snapshot is kept between calls, so deleting
  // keys while enumerating moves later ones down.
  if (index >= node->keys.size()) return ERROR_NO_MORE_ITEMS;
  if (LONG e = deliverName(node->keys[index]->name, name, nameChars)) return e;
  if (keyClass && classChars && *classChars) keyClass[0] = 0;
  if (classChars) *classChars = 0;
  // The type is only declared in registry.h, so the size is written out: a FILETIME is two 32-bit
  // halves.
  if (lastWriteTime) std::memset(lastWriteTime, 0, 8);
  return ERROR_SUCCESS;
}

LSTATUS RegEnumValueW(HKEY key, DWORD index, LPWSTR name, LPDWORD nameChars, LPDWORD reserved, LPDWORD type,
                      LPBYTE data, LPDWORD dataBytes) {
  std::lock_guard<std::mutex> hold(g_mutex);
  OpenKey* k = openKeyOf(key);
  if (!k) return ERROR_INVALID_HANDLE;
  if (!allowed(k, KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  const Key* node = find(k->root->tree(), k->path);
  if (!node) return ERROR_KEY_DELETED;
  if (index >= node->values.size()) return ERROR_NO_MORE_ITEMS;
  const Value& v = node->values[index];
  if (data && !dataBytes) return ERROR_INVALID_PARAMETER;
  // The name goes first, so when the data does not fit, *nameChars already holds the length. A
  // retry must set the capacity again: after "abc" it is 3, too small for the same name.
  if (LONG e = deliverName(v.name, name, nameChars)) return e;
  return deliverData(v, type, data, dataBytes);
}

LSTATUS RegQueryInfoKeyW(HKEY key, LPWSTR keyClass, LPDWORD classChars, LPDWORD reserved, LPDWORD subKeys,
                         LPDWORD maxSubKeyChars, LPDWORD maxClassChars, LPDWORD values, LPDWORD maxValueNameChars,
                         LPDWORD maxValueBytes, LPDWORD securityDescriptorBytes, struct _FILETIME* lastWriteTime) {
  std::lock_guard<std::mutex> hold(g_mutex);
  OpenKey* k = openKeyOf(key);
  if (!k) return ERROR_INVALID_HANDLE;
  if (!allowed(k, KEY_QUERY_VALUE)) return ERROR_ACCESS_DENIED;
  const Key* node = find(k->root->tree(), k->path);
  if (!node) return ERROR_KEY_DELETED;
  // These stay 0 for a key with nothing in it. A name buffer needs one more than the longest: 12
  // characters take a capacity of 13.
  DWORD longestKey = 0, longestName = 0, largest = 0;
  for (const auto& sub : node->keys) longestKey = std::max<DWORD>(longestKey, static_cast<DWORD>(sub->name.size()));
  for (const Value& v : node->values) {
    longestName = std::max<DWORD>(longestName, static_cast<DWORD>(v.name.size()));
    largest = std::max<DWORD>(largest, static_cast<DWORD>(v.data.size()));
  }
  if (keyClass && classChars && *classChars) keyClass[0] = 0;
  if (classChars) *classChars = 0;
  if (subKeys) *subKeys = static_cast<DWORD>(node->keys.size());
  if (maxSubKeyChars) *maxSubKeyChars = longestKey;
  if (maxClassChars) *maxClassChars = 0;
  if (values) *values = static_cast<DWORD>(node->values.size());
  if (maxValueNameChars) *maxValueNameChars = longestName;
  if (maxValueBytes) *maxValueBytes = largest;
  if (securityDescriptorBytes) *securityDescriptorBytes = 0;
  if (lastWriteTime) std::memset(lastWriteTime, 0, 8);
  return ERROR_SUCCESS;
}

namespace platform {
void resetRegistry() {
  std::lock_guard<std::mutex> hold(g_mutex);
  // Only records made by handOut() are deleted; the predefined roots stay usable and load their
  // files again at the next call.
  for (OpenKey* k : g_open) delete k;
  g_open.clear();
  g_user.forget();
  g_machine.forget();
}

std::vector<std::string> takeRegistryReports() { return registry::takeReports(); }
}  // namespace platform
