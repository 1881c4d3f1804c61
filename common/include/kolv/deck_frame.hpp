#pragma once
// What the reader and the preprocessor share of their run: the value array of card reading, node
// mode, the unit being written (where input errors are reported), the debug trace and the console.
// Each program's context holds one DeckFrame.

#include <cstddef>
#include <string_view>
#include <vector>

#include "kolv/console.hpp"
#include "kolv/file_store.hpp"
#include "kolv/text_writer.hpp"

namespace kolv {

class TextReader;

enum class DeckProgram { reader, preprocessor };

inline constexpr std::size_t value_array_size = 5000;

// The input-error headers (52, 48 and 50 characters); each card group names the one it uses.
inline constexpr std::string_view header_52 = "************* ERROR IN THE USER INPUT **************";
inline constexpr std::string_view header_48 = "*********** ERROR IN THE USER INPUT ************";
inline constexpr std::string_view header_50 = "************* ERROR IN THE USER INPUT ************";
inline constexpr std::string_view header_50_preprocessor = "************ ERROR IN THE USER INPUT *************";

struct DebugSettings {
  int signed_level = 0;   // preprocessor: negative sends every checkpoint to the console
  int level = 0;          // 0: no trace
  float step_limit = 0.0F;
  int option = 0;         // preprocessor: 1 discards the node renumbering
  TextWriter trace;       // "Dkolv_Q7.deb" or "Merva_Q7.deb", open while tracing
  bool ended = false;     // the trace reached its step limit and was closed
};

struct DeckFrame {
  DeckFrame(DeckProgram program_kind, Console& program_console)
      : program(program_kind), console(program_console) {}

  DeckProgram program;
  Console& console;
  // The files of an in-process run (the fuzz targets); null for the file system.
  FileStore* files = nullptr;
  // Unit 6: the file being written ("MESSAGE.TMP" in the reader, "KVQ7DT.DAT" in the preprocessor);
  // input errors append their message lines to it. Null before it is open.
  TextWriter* message_unit = nullptr;
  // The preprocessor's checked deck while an input error comes from the record it read last: the
  // error then names the user's file and line of that record (when the deck's record places have
  // it). Null while the checks are of the model as a whole.
  const TextReader* record_unit = nullptr;
  // When not 0, the record of record_unit (from 1) that the error comes from instead of the one read
  // last: a check of records read before.
  std::size_t error_record = 0;
  std::vector<float> values = std::vector<float>(value_array_size, 0.0F);  // the value array
  bool node_mode = false;  // card 4.2: the last two values go to XC and YC
  float XC = 0.0F;
  float YC = 0.0F;
  DebugSettings debug;
};

}  // namespace kolv
