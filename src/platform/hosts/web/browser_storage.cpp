#include "platform/hosts/web/browser_storage.h"

#include <emscripten.h>

#include <cstdlib>
#include <memory>

// The Storage API throws on a refused write and, where storage is disabled, on any access;
// each call catches that here so that C++ sees a plain result. Names and values cross as
// UTF-8 with their lengths, since a saved text may hold any character.
// (Bracket access keeps the names through the closure minifier.)

// clang-format off
EM_JS(int, bl_storage_available, (), {
    try {
        var storage = window['localStorage'];
        var probe = 'brightlane.__probe__';
        storage['setItem'](probe, probe);
        storage['removeItem'](probe);
        return 1;
    } catch (e) {
        return 0;
    }
});

// getItem(name) when a name is given, else key(index); either gives a string or null. The
// string comes back as a new malloc'ed UTF-8 copy, its byte length in *length_out.
EM_JS(char*, bl_storage_read, (const char* name, int name_length, int index, int* length_out), {
    var text = null;
    try {
        var storage = window['localStorage'];
        text = name ? storage['getItem'](UTF8ToString(name, name_length)) : storage['key'](index);
    } catch (e) {
    }
    if (text === null) return 0;
    var size = lengthBytesUTF8(text) + 1;
    var copy = _malloc(size);
    stringToUTF8(text, copy, size);
    HEAP32[length_out >> 2] = size - 1;
    return copy;
});

EM_JS(int, bl_storage_set, (const char* name, int name_length, const char* value, int value_length), {
    try {
        window['localStorage']['setItem'](UTF8ToString(name, name_length), UTF8ToString(value, value_length));
        return 1;
    } catch (e) {
        return 0;
    }
});

EM_JS(void, bl_storage_remove, (const char* name, int name_length), {
    try {
        window['localStorage']['removeItem'](UTF8ToString(name, name_length));
    } catch (e) {
    }
});

EM_JS(int, bl_storage_count, (), {
    try {
        return window['localStorage']['length'];
    } catch (e) {
        return 0;
    }
});

// clang-format on

namespace bl {

namespace {

struct free_deleter {
    void operator()(char* p) const { std::free(p); }
};

// Takes ownership of a copy made on the JavaScript side; nullopt for none.
std::optional<std::string> adopt(char* copy, int length) {
    if (!copy) return std::nullopt;
    std::unique_ptr<char, free_deleter> owned(copy);
    return std::string(copy, static_cast<size_t>(length));
}

int length_of(std::string_view text) { return static_cast<int>(text.size()); }

} // namespace

bool browser_storage::available() { return bl_storage_available() != 0; }

std::optional<std::string> browser_storage::get_item(std::string_view name) const {
    int length = 0;
    return adopt(bl_storage_read(name.data(), length_of(name), 0, &length), length);
}

bool browser_storage::set_item(std::string_view name, std::string_view value) {
    return bl_storage_set(name.data(), length_of(name), value.data(), length_of(value)) != 0;
}

void browser_storage::remove_item(std::string_view name) { bl_storage_remove(name.data(), length_of(name)); }

std::vector<std::string> browser_storage::item_names() const {
    std::vector<std::string> names;
    const int count = bl_storage_count();
    for (int i = 0; i < count; ++i) {
        int length = 0;
        if (auto name = adopt(bl_storage_read(nullptr, 0, i, &length), length)) names.push_back(std::move(*name));
    }
    return names;
}

} // namespace bl
