#pragma once
#include "layout/XLMLayoutObject.h"

// An invisible spacer: takes room, places nothing. With no flags it soaks up free space both ways.
class CXLMLayoutRect : public CXLMLayoutObject {
  public:
    explicit CXLMLayoutRect(uint32_t flags = 0) : CXLMLayoutObject(flags) {}
    void AskMinMax() override;
};
