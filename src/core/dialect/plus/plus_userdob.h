// @user.dob{} and @user.changepassword{}: the user's date of birth as the service gives it; neither changes anything.
#pragma once

#include "core/dialect/plus/profile_reporter.h"

namespace kestrodyn::plus {

class PlusUserDOB final : public ProfileReporter {
 public:
  PlusUserDOB() : ProfileReporter(&api::Client::GetUserDOB, Part::Whole) {}
};

}  // namespace kestrodyn::plus
