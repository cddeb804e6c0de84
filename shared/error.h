#pragma once
// The one exception type of both editions.
#include <stdexcept>

namespace qb {

// A failure that ends the operation in hand: a scan, a save, a write. Failures a step can live
// with never become one; they are absorbed where they happen, as an empty field or a default.
// what() names what failed and why. The main edition's general error handler shows it as it
// stands; the portable edition's VbError carries the number and description its error box shows.
class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace qb
