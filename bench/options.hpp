#pragma once
// The command line of a benchmark: flags, and options that take the next argument as their value.
// The arguments are taken in their order, each option's action run as it comes, so a later option
// overrides what an earlier one set.

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace kolv::bench {

// A command line the program cannot take: what is wrong with it, then the program's usage text.
class UsageError : public std::invalid_argument {
 public:
  UsageError(const std::string& problem, const std::string& usage);
  const std::string& problem() const { return problem_; }

 private:
  std::string problem_;
};

class OptionParser;

// The value given to an option, with the conversions the benchmarks use. A value that does not
// convert is a UsageError that names the option and the value.
class OptionValue {
 public:
  OptionValue(const OptionParser& parser, std::string option, std::string text);

  const std::string& text() const { return text_; }
  // The value as a whole number: the whole text, optionally signed, within the range of the type.
  int integer() const;
  long long whole_number() const;
  // The parts of a comma-separated list, and such a list of whole numbers.
  std::vector<std::string> list() const;
  std::vector<int> integers() const;
  std::vector<long long> whole_numbers() const;
  // Ends the parse: the value is not one the option takes.
  [[noreturn]] void reject(const std::string& problem) const;

 private:
  const OptionParser& parser_;
  std::string option_;
  std::string text_;
};

class OptionParser {
 public:
  // `usage` is printed below every problem, as the program gives it ("usage: name [--flag] ...").
  explicit OptionParser(std::string usage);

  // An option without a value, and one that takes the next argument as its value.
  OptionParser& flag(std::string name, std::function<void()> action);
  OptionParser& option(std::string name, std::function<void(const OptionValue&)> action);

  // Runs the actions of argv[1] to argv[argc - 1] in their order. Throws UsageError at an argument
  // that is no known option, at an option whose value is missing and at a value its action rejects.
  void parse(int argc, char** argv) const;

  const std::string& usage() const { return usage_; }

 private:
  struct Entry {
    std::string name;
    std::function<void()> flag;                       // set for a flag
    std::function<void(const OptionValue&)> option;   // set for an option with a value
  };
  std::string usage_;
  std::vector<Entry> entries_;
};

}  // namespace kolv::bench
