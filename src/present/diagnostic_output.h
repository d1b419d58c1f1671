// Diagnostics shown to people and to programs. Text in the form C and C++
// compilers use on standard error:
//   FILE:LINE:COLUMN: warning: TEXT [-WCLASS]
//   FILE:LINE:COLUMN: note: TEXT
//   FILE:LINE:COLUMN: error N: TEXT (position P m)
// (the place shortened to what is known), or JSON, one object per line.
#ifndef SC_PRESENT_DIAGNOSTIC_OUTPUT_H_
#define SC_PRESENT_DIAGNOSTIC_OUTPUT_H_

#include <ostream>
#include <string>
#include <vector>

#include "compiler/compile.h"
#include "compiler/diagnostic.h"
#include "compiler/finalisation.h"
#include "model/run_state.h"

namespace sc {

enum class DiagnosticFormat { kText, kJson };

// One line of a diagnostic as text, in its three parts: the place
// ("FILE:LINE:COLUMN: ", "" when none is known; as the diagnostic names it),
// the head ("error 16", "warning", "note") and the text after ": " (a
// warning's with its " [-WCLASS]"; Windows-1252).
struct DiagnosticLine {
  std::string place;
  std::string head;
  std::string text;
};

// The diagnostic's line, then one per note: the one formatter behind the
// terminal's text and the viewer page's list.
std::vector<DiagnosticLine> DiagnosticLines(const Diagnostic& d);

// A diagnostic and its notes as text lines, each ending in "\n"; the
// messages' Windows-1252 text in the terminal's encoding.
std::string DiagnosticText(const Diagnostic& d);

// A diagnostic as one JSON object (no line end): file, line, column,
// end_column, severity, class, code, message, notes. Texts are Windows-1252
// bytes shown as UTF-8.
std::string DiagnosticJson(const Diagnostic& d);

// Writes every diagnostic in `format`; in text, a summary line follows when
// there is a warning ("1 warning generated.", "2 warnings and 1 error
// generated."). An error alone has none.
void WriteDiagnostics(const std::vector<Diagnostic>& diagnostics, DiagnosticFormat format,
                      std::ostream& out);

// What a compile reported, written to `out` in `format`: the warnings in
// `sink`, then the error with its notes, or for the reserved-place message
// that message's line.
void WriteCompileReport(const CompileOutcome& outcome, const RunState& state,
                        const DiagnosticSink& sink, DiagnosticFormat format, std::ostream& out);

// The one-line diagnostic for a non-zero error code:
// "[<file>:<line>[:<column>]: ]error <code>: <text>[ (position <metres> m)]".
// Empty when the error code is 0.
std::string FormatDiagnostic(const RunState& state);

// The line of the message case: " Errore n. 1250" or " Errore n. 1251".
std::string ErroreText(ReservedPlaceMessage message);

}  // namespace sc

#endif  // SC_PRESENT_DIAGNOSTIC_OUTPUT_H_
