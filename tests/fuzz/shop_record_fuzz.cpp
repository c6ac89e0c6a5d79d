// The saved shop record: any text is read as a whole or refused with one reason; a record
// that was read is written back to a text that reads as the same record.
#include <cstdlib>

#include "fuzz_input.h"
#include "shop/Shop_Data.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Shop_Data record;
    std::string error;
    if (!Shop_Data_From_Text(fuzz::text_of(data, size), record, error)) {
        fuzz::require_one_line(error);
        return 0;
    }
    const std::string written = Shop_Data_To_Text(record);
    Shop_Data again;
    if (!Shop_Data_From_Text(written, again, error) || again.Shop_Items.size() != record.Shop_Items.size())
        std::abort();
    for (std::size_t i = 0; i < record.Shop_Items.size(); ++i)
        if (again.Shop_Items[i].Item_State != record.Shop_Items[i].Item_State) std::abort();
    return 0;
}
