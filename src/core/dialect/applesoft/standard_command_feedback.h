// FEEDBACK: typed feedback in the full-screen editor, filed with the service as a new report.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "core/dialect/command.h"
#include "core/dialect/plus/plus_feedback.h"

namespace kestrodyn::applesoft {

// FEEDBACK [n | name]: the feedback editor on an empty text; the argument opens nothing more (a name only writes
// "filename =" and its path to the console). The text is sent on Save, or on Quit answered Y, and "Your feedback
// has been sent..." printed; a refusal prints "Feedback not sent: " and the reason and returns the "already
// shown" marker.
class StandardCommandFEEDBACK : public dialect::Command, public plus::FeedbackView {
 public:
  std::pair<int64_t, Error> Execute(const std::shared_ptr<interfaces::Producable>& env,
                                    interfaces::Interpretable& caller, const types::TokenList& tokens,
                                    std::shared_ptr<types::Algorithm> scope, types::CodeRef LPC) override;
  std::string Syntax() override { return "EDIT"; }
};

}  // namespace kestrodyn::applesoft
