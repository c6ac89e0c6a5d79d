// The web store over a localStorage holding anything: the input is a list of item names and
// texts (NUL-separated pairs). Opening sets every unreadable item of ours aside, after which
// each of our keys reads back; every line logged is one line.
#include <cstdlib>

#include "fuzz_input.h"
#include "memory_web_storage.h"
#include "platform/hosts/web/local_storage_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> words = fuzz::words_of(fuzz::text_of(data, size));
    test_support::memory_web_storage storage;
    for (std::size_t i = 0; i + 1 < words.size(); i += 2) storage.items.insert_or_assign(words[i], words[i + 1]);
    const std::size_t items_before = storage.items.size();

    fuzz::checking_sink sink;
    bl::scoped_log_sink scope(sink);
    bl::local_storage_store store(storage);
    // Nothing is lost: every unreadable item now lives under another name.
    if (storage.items.size() != items_before) std::abort();
    for (const auto& [name, text] : storage.items) {
        if (!name.starts_with(bl::local_storage_store::prefix)) continue;
        const auto value = bl::local_storage_store::decode(text);
        if (!value || bl::local_storage_store::decode(bl::local_storage_store::encode(*value)) != value) std::abort();
    }
    store.all();
    return 0;
}
