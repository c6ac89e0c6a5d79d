#pragma once
// Covers the screen while the saved state loads, then uncovers it and starts home.
#include "flow/Section.h"

class Loader_Section final : public Section {
public:
    void Start_Section() override;
    void End_Section() override;

private:
    std::unique_ptr<bl::routine> Hide_Loader();
};
