#pragma once
// Interned, reference-counted strings of the SVG DOM: one object per distinct byte string,
// so names compare by pointer. Single-threaded, like the converter that uses them.
#include <cstddef>

struct dom_string;

// 0 on success; out gets a new reference.
int dom_string_create_interned(const char* data, size_t length, dom_string** out);
dom_string* dom_string_ref(dom_string* s);
void dom_string_unref(dom_string* s);
// Zero-terminated bytes of the string; "" for null.
const char* dom_string_data(const dom_string* s);
size_t dom_string_byte_length(const dom_string* s);
bool dom_string_isequal(const dom_string* a, const dom_string* b);
// Equal ignoring ASCII case.
bool dom_string_caseless_isequal(const dom_string* a, const dom_string* b);
