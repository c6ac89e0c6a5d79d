#pragma once
// The shop's model: every item, their states, and the save record of those states.
#include <string>

#include "platform/runtime/runtime.h"

class Shop_Control : public bl::component {
public:
    // The whole shop state as one string, and its reverse.
    std::string Get_Save_Data() const;
    void Set_Save_Data(const std::string& data);
};
