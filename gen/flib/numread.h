// The free-format (list-directed) number reader of the library.
//
// Items are separated by a comma, by one or more blanks (TAB and NUL count as
// blanks), or by a comma with blanks around it. NULs pad an item (before it,
// or at its end) but do not end it: "5<NUL>0" is one item that is no number,
// never the two numbers 5 and 0 (the rule of flib/lineends.h
// nul_run_inside). Accepted forms, as list-directed input takes them:
//   - integers: optional sign and decimal digits ("+12", "-0", "007"); an item
//     such as "3.5", "3." or "1e2" is an error for an integer target, and so is
//     a value outside the 32-bit range;
//   - reals: optional sign, digits with an optional decimal point, optional
//     exponent written with E or D (either case) and an optional sign, or a
//     sign alone ("1.5d2", "1.5E+2", "1.5+2" and "150" all read as 150); 32-bit
//     targets are rounded once, directly from the decimal text; "inf", "nan"
//     and values beyond the range of the target are errors;
//   - r*c: the value c repeated r times (r a positive integer); r* stands for
//     r null values;
//   - a null value (nothing between two commas, or a comma at the start)
//     leaves its target as it was and counts as read;
//   - a slash ends the read: the remaining targets keep their values and the
//     read counts as complete.
// Reading is locale-independent ("." is the decimal mark) and never allocates.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "flib/ns.h"

FLIB_NS_BEGIN

enum class NumStatus : int32_t {
  ok = 0,    // every wanted item was read (or a slash ended the read)
  end = 1,   // the text (or file) ended before every wanted item was read
  bad = 2,   // an item is not a number of the wanted type
};

struct NumResult {
  std::size_t count = 0;  // items taken, null values included
  NumStatus status = NumStatus::ok;
  bool ok() const noexcept { return status == NumStatus::ok; }
  explicit operator bool() const noexcept { return ok(); }
};

// A source of further lines for a read that goes on over several lines (a
// file unit). next_line hands out the next line (valid until the next call),
// false at the end of the input; what it throws (no memory for the line)
// goes up through the readers.
class LineSource {
 public:
  virtual bool next_line(std::string_view& line) = 0;

 protected:
  ~LineSource() = default;
};

// Cursor over one text, or over the lines of a source, taking items one at a
// time. A text reader ends at the end of its text; a source reader goes on to
// the next line when it needs another item (blank lines are passed over).
class ListReader {
 public:
  explicit ListReader(std::string_view text) noexcept : line_(text) {}
  explicit ListReader(LineSource& src) noexcept : src_(&src), need_line_(true) {}

  // One item into x (a null value leaves x as it was).
  NumStatus read(int32_t& x);
  NumStatus read(float& x);
  NumStatus read(double& x);
  // Passes over n items of any form (r*c counts r items).
  NumStatus skip(std::size_t n = 1);

  // Fills out in order; count says how many items were taken.
  NumResult read(std::span<int32_t> out);
  NumResult read(std::span<float> out);
  NumResult read(std::span<double> out);

  // True after a slash ended the read.
  bool stopped() const noexcept { return stopped_; }

 private:
  enum class Kind { value, null, stop, end, bad };
  Kind next_item(std::string_view& item);
  template <class T>
  NumStatus read_one(T& x);
  template <class T>
  NumResult read_span(std::span<T> out);

  LineSource* src_ = nullptr;
  bool need_line_ = false;
  std::string_view line_;
  std::size_t pos_ = 0;
  bool after_value_ = false;  // a value was taken and its separator not yet passed
  bool stopped_ = false;
  // Pending repetitions of an r*c item. The value c is a view into the line
  // it stood on, which stays the current line until they are used up: a
  // source is asked for its next line only after the last repetition.
  std::size_t repeat_ = 0;
  bool repeat_null_ = false;
  std::string_view repeat_value_;
};

// Whole-text reads: the first out.size() items of the text.
NumResult read_numbers(std::string_view text, std::span<int32_t> out) noexcept;
NumResult read_numbers(std::string_view text, std::span<float> out) noexcept;
NumResult read_numbers(std::string_view text, std::span<double> out) noexcept;

// Single values: true when the text's first item is a number of the type
// (a null or missing item is false; x is then unchanged).
bool read_number(std::string_view text, int32_t& x) noexcept;
bool read_number(std::string_view text, float& x) noexcept;
bool read_number(std::string_view text, double& x) noexcept;

// Conversion of one item text (no separators, no repeat) to a value; false when
// the item is not a number of the type. Used by the reader and by callers that
// have already cut their items.
bool parse_item(std::string_view item, int32_t& x) noexcept;
bool parse_item(std::string_view item, float& x) noexcept;
bool parse_item(std::string_view item, double& x) noexcept;

FLIB_NS_END
