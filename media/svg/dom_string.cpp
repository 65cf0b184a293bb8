/*
 * Keeps a pool from each text to its one live string object and counts the references to it.
 * Creating looks in the pool first and adds a reference on a hit; dropping the last reference
 * takes the entry out and frees the object. Comparisons can therefore start with the pointers, and
 * null counts as an empty string.
 */
#include "media/svg/dom_string.h"

#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>

struct dom_string {
  std::string text;
  size_t refs = 1;
};

namespace {

// Allocated once and not destroyed, so strings can still be released while other static objects
// are being torn down.
std::unordered_map<std::string_view, dom_string*>& Pool() {
  static auto* pool = new std::unordered_map<std::string_view, dom_string*>();
  return *pool;
}

char Lower(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

}  // namespace

int dom_string_create_interned(const char* data, size_t length, dom_string** out) {
  *out = nullptr;
  if (data == nullptr && length != 0) return 1;
  std::string_view key(data ? data : "", length);
  auto& pool = Pool();
  auto it = pool.find(key);
  if (it != pool.end()) {
    *out = dom_string_ref(it->second);
    return 0;
  }
  auto* s = new (std::nothrow) dom_string;
  if (s == nullptr) return 1;
  try {
    s->text.assign(key);
    // The key must view the object's own text, not the caller's buffer, which need not outlive
    // this call.
    pool.emplace(std::string_view(s->text), s);
  } catch (...) {
    delete s;
    return 1;
  }
  *out = s;
  return 0;
}

dom_string* dom_string_ref(dom_string* s) {
  if (s != nullptr) ++s->refs;
  return s;
}

void dom_string_unref(dom_string* s) {
  if (s == nullptr || --s->refs != 0) return;
  // The key points into the object's text, so the entry has to go before the object does.
  Pool().erase(std::string_view(s->text));
  delete s;
}

const char* dom_string_data(const dom_string* s) {
  return s ? s->text.c_str() : "";
}

size_t dom_string_byte_length(const dom_string* s) {
  return s ? s->text.size() : 0;
}

bool dom_string_isequal(const dom_string* a, const dom_string* b) {
  // Interning makes equal texts the same object.
  return a == b || (dom_string_byte_length(a) == 0 && dom_string_byte_length(b) == 0);
}

bool dom_string_caseless_isequal(const dom_string* a, const dom_string* b) {
  if (dom_string_isequal(a, b)) return true;
  size_t n = dom_string_byte_length(a);
  if (n != dom_string_byte_length(b)) return false;
  const char* x = dom_string_data(a);
  const char* y = dom_string_data(b);
  for (size_t i = 0; i < n; ++i)
    if (Lower(x[i]) != Lower(y[i])) return false;
  return true;
}
