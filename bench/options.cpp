/*
 * Matches each argument against the registered entries and runs the action of the one found,
 * handing options their value wrapped in an OptionValue. Conversions happen only when an action
 * asks for them, and a failed one goes through reject, which fetches the usage text from the
 * parser. An OptionValue refers to its parser and must not outlive it.
 */
#include "options.hpp"

#include <algorithm>
#include <limits>
#include <sstream>
#include <utility>

namespace kolv::bench {

namespace {

// The problem, then the usage text without its closing line break.
std::string problem_and_usage(const std::string& problem, std::string usage) {
  while (!usage.empty() && usage.back() == '\n') usage.pop_back();
  return usage.empty() ? problem : problem + "\n" + usage;
}

}  // namespace

// The base class holds problem and usage together for what(), while problem_ keeps the problem
// alone.
UsageError::UsageError(const std::string& problem, const std::string& usage)
    : std::invalid_argument(problem_and_usage(problem, usage)), problem_(problem) {}

OptionValue::OptionValue(const OptionParser& parser, std::string option, std::string text)
    : parser_(parser), option_(std::move(option)), text_(std::move(text)) {}

int OptionValue::integer() const {
  const long long n = whole_number();
  // Checked before the cast, which would otherwise change a value outside the range of int without
  // notice.
  if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) {
    reject(option_ + " takes whole numbers, not " + text_);
  }
  return static_cast<int>(n);
}

long long OptionValue::whole_number() const {
  std::size_t used = 0;
  long long n = 0;
  try {
    n = std::stoll(text_, &used);
  } catch (const std::exception&) {
    // Empty text, text without a number and overflow all make stoll throw; zero sends them to the
    // rejection below.
    used = 0;
  }
  // stoll stops at the first character it cannot use: "12x" leaves used at 2 against a size of 3
  // and is rejected.
  if (used == 0 || used != text_.size()) reject(option_ + " takes whole numbers, not " + text_);
  return n;
}

std::vector<std::string> OptionValue::list() const {
  std::vector<std::string> parts;
  std::stringstream in(text_);
  // Empty text gives no parts, and "4,,8" gives an empty middle part, which the number lists
  // reject.
  for (std::string part; std::getline(in, part, ',');) parts.push_back(part);
  return parts;
}

std::vector<int> OptionValue::integers() const {
  std::vector<int> numbers;
  // Each part becomes a value of its own, so the message names the faulty part and not the whole
  // list.
  for (const std::string& part : list()) numbers.push_back(OptionValue(parser_, option_, part).integer());
  return numbers;
}

std::vector<long long> OptionValue::whole_numbers() const {
  std::vector<long long> numbers;
  for (const std::string& part : list()) numbers.push_back(OptionValue(parser_, option_, part).whole_number());
  return numbers;
}

void OptionValue::reject(const std::string& problem) const { throw UsageError(problem, parser_.usage()); }

OptionParser::OptionParser(std::string usage) : usage_(std::move(usage)) {}

OptionParser& OptionParser::flag(std::string name, std::function<void()> action) {
  entries_.push_back({std::move(name), std::move(action), {}});
  return *this;
}

OptionParser& OptionParser::option(std::string name, std::function<void(const OptionValue&)> action) {
  entries_.push_back({std::move(name), {}, std::move(action)});
  return *this;
}

void OptionParser::parse(int argc, char** argv) const {
  for (int i = 1; i < argc; ++i) {
    const std::string argument = argv[i];
    // The first match wins if a name is registered twice.
    const auto entry = std::find_if(entries_.begin(), entries_.end(),
                                    [&argument](const Entry& e) { return e.name == argument; });
    if (entry == entries_.end()) throw UsageError("unknown option " + argument, usage_);
    if (entry->flag) {
      entry->flag();
      continue;
    }
    if (i + 1 >= argc) throw UsageError(argument + " needs a value", usage_);
    // The next argument is taken as the value even if it looks like an option, and ++i keeps the
    // loop from reading it again. Actions already run are not undone when a later argument fails.
    entry->option(OptionValue(*this, argument, argv[++i]));
  }
}

}  // namespace kolv::bench
