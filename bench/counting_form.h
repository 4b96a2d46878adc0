// A tool's window that also notes the sender's sequence number of every valid
// frame it handles, so a benchmark can tell frames lost on the line.
#pragma once

#include "link_load.h"
#include "mav_def.h"

template <class Form>
class CountingForm : public Form {
 public:
  using Form::Form;
  SequenceGaps gaps;

 protected:
  void HandleFrame(const TMavMessage& msg) override {
    gaps.See(SeqOf(msg));
    Form::HandleFrame(msg);
  }
};
