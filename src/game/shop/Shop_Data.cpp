#include "shop/Shop_Data.h"

#include <cstdint>
#include <nlohmann/json.hpp>

#include "platform/scene_data/json_nesting.h"

using json = nlohmann::ordered_json;
using e_Item_State = Shop_Item::e_Item_State;

namespace {

// A record nests three deep ({"Shop_Items":[{...}]}); a shop of a few dozen items takes a
// few kilobytes.
constexpr size_t Max_Shop_Data_Nesting = 8;
constexpr size_t Max_Shop_Data_Bytes = size_t{1} << 20;

constexpr std::int64_t Highest_State = static_cast<std::int64_t>(e_Item_State::In_Use);

// A wrong value as an error line shows it: numbers and literals as written, the rest by kind.
std::string Describe(const json& j) {
    switch (j.type()) {
    case json::value_t::string: return "a string";
    case json::value_t::array: return "an array";
    case json::value_t::object: return "an object";
    default: return j.dump();
    }
}

bool Fail(std::string& error, const std::string& where, const std::string& expected, const json& got) {
    error = where + ": expected " + expected + ", got " + Describe(got);
    return false;
}

// A state number: an integer from 0 to In_Use. Integers too large for a signed 64-bit value
// are held unsigned, so each kind is compared as itself.
bool Read_State(const json& j, e_Item_State& out) {
    if (!j.is_number_integer()) return false;
    const bool in_range = j.is_number_unsigned()
                              ? j.get<std::uint64_t>() <= static_cast<std::uint64_t>(Highest_State)
                              : j.get<std::int64_t>() >= 0 && j.get<std::int64_t>() <= Highest_State;
    if (!in_range) return false;
    out = static_cast<e_Item_State>(j.get<std::int64_t>());
    return true;
}

bool Missing(std::string& error, const std::string& where) {
    error = where + ": missing";
    return false;
}

bool Read_Element(const json& j, const std::string& where, Shop_Data& out, std::string& error) {
    if (!j.is_object()) return Fail(error, where, "an object", j);
    const auto name = j.find("Item_Name");
    if (name == j.end()) return Missing(error, where + ".Item_Name");
    if (!name->is_string()) return Fail(error, where + ".Item_Name", "a string", *name);
    const auto state = j.find("Item_State");
    e_Item_State value = e_Item_State::Locked;
    if (state == j.end()) return Missing(error, where + ".Item_State");
    if (!Read_State(*state, value)) return Fail(error, where + ".Item_State", "an integer from 0 to 5", *state);
    out.Shop_Items.emplace_back(name->get<std::string>(), value);
    return true;
}

} // namespace

std::string Shop_Data_To_Text(const Shop_Data& data) {
    json items = json::array();
    for (const Shop_Item_Data& item : data.Shop_Items) {
        json element = json::object();
        element["Item_Name"] = item.Item_Name;
        element["Item_State"] = static_cast<std::int32_t>(item.Item_State);
        items.push_back(std::move(element));
    }
    json record = json::object();
    record["Shop_Items"] = std::move(items);
    // A name that is not valid UTF-8 is written with replacement characters rather than
    // stopping the save.
    return record.dump(-1, ' ', false, json::error_handler_t::replace);
}

bool Shop_Data_From_Text(std::string_view text, Shop_Data& out, std::string& error) {
    out.Shop_Items.clear();
    // The record is outside data: refused before parsing when it could not be one of ours.
    if (text.size() > Max_Shop_Data_Bytes) {
        error = "a text of " + std::to_string(text.size()) + " bytes, more than a shop record may have (" +
                std::to_string(Max_Shop_Data_Bytes) + ")";
        return false;
    }
    if (const auto at = bl::json_nesting_over(text, Max_Shop_Data_Nesting)) {
        error = "nested deeper than a shop record (at byte " + std::to_string(*at) + ")";
        return false;
    }
    // Read from a std::string, as the scene loader and the level solver read theirs: nlohmann's
    // reader is a template over the kind of text, and the web build then carries only one.
    const json record = json::parse(std::string(text), nullptr, false);
    bool read = false;
    if (record.is_discarded()) {
        error = "not a JSON text";
    } else if (!record.is_object()) {
        Fail(error, "top level", "an object", record);
    } else if (const auto items = record.find("Shop_Items"); items == record.end()) {
        Missing(error, "Shop_Items");
    } else if (!items->is_array()) {
        Fail(error, "Shop_Items", "an array", *items);
    } else {
        read = true;
        for (size_t i = 0; read && i < items->size(); ++i)
            read = Read_Element((*items)[i], "Shop_Items[" + std::to_string(i) + "]", out, error);
    }
    if (!read) out.Shop_Items.clear();
    return read;
}
