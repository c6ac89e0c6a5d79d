#pragma once
// The table behind an audio device's integer handles: handle n is slot n - 1. Slots of freed
// entries stay empty for good, so a handle is never reused and a stale one is caught.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/debug_log.h"

namespace bl {

template <class Handle, class Entry>
class audio_handle_table {
public:
    // `kind` names the entries in log lines ("source", "buffer").
    explicit audio_handle_table(std::string_view kind) : kind_(kind) {}

    Handle add(Entry entry) {
        slots_.emplace_back(std::move(entry));
        return static_cast<Handle>(slots_.size());
    }

    // The live entry of `handle`, or nullptr after one log line naming `call`.
    Entry* find(Handle handle, std::string_view call) {
        return const_cast<Entry*>(std::as_const(*this).find(handle, call));
    }
    const Entry* find(Handle handle, std::string_view call) const {
        const Entry* entry = peek(handle);
        if (!entry)
            debug_log("audio device: " + std::string(call) + " refused: unknown " + kind_ + " " +
                      std::to_string(static_cast<long long>(handle)));
        return entry;
    }
    // The live entry of `handle`, or nullptr, without logging (for queries).
    const Entry* peek(Handle handle) const {
        const auto index = static_cast<long long>(handle) - 1;
        if (index < 0 || index >= static_cast<long long>(slots_.size()) || !slots_[index])
            return nullptr;
        return &*slots_[index];
    }

    void erase(Handle handle) {
        const auto index = static_cast<long long>(handle) - 1;
        if (index >= 0 && index < static_cast<long long>(slots_.size()))
            slots_[index].reset();
    }

    // Calls `visit(entry)` for every live entry, in handle order.
    template <class Visit>
    void for_each(Visit visit) const {
        for (const auto& slot : slots_)
            if (slot) visit(*slot);
    }

private:
    std::string kind_;
    std::vector<std::optional<Entry>> slots_;
};

} // namespace bl
