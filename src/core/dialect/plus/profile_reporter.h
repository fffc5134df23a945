// What the profile reporters @user.firstname, @user.lastname, @user.dob (and @user.changepassword) and
// @user.gender share: one request for a field of the logged-in user's profile, its text (or a word of it) as the
// value, and an empty text when the request fails.
#pragma once

#include <string>
#include <vector>

#include "api/client.h"
#include "core/dialect/core_function.h"

namespace kestrodyn::plus {

class ProfileReporter : public dialect::CoreFunction {
 public:
  using Request = Result<std::string> (api::Client::*)();
  // Which part of the field: all of it, or its first or last piece split at every single blank.
  enum class Part { Whole, First, Last };
  ProfileReporter(Request request, Part part);
  Error FunctionExecute(const types::TokenList& params) override;
  std::vector<types::TokenType> FunctionParams() override { return {types::TokenType::STRING}; }
  std::string Syntax() { return "FIRSTNAME{}"; }

 private:
  Request request_;
  Part part_;
};

}  // namespace kestrodyn::plus
