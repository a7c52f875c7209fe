/*
 * Writes a launch's arguments as lines of text and reads them back from a buffer that may still be
 * filling. The parser keeps nothing between calls, so each call must be given all the bytes
 * received so far, from the first one. It acts on a line only once its newline is there, and the
 * state it returns tells whether to wait, use the arguments or give up.
 */
#include "framework/desktop/instance_message.h"

#include <QByteArray>

namespace framework::desktop {

namespace {
constexpr std::string_view HEADER = "instance-message 1";
constexpr std::string_view ARGUMENT_PREFIX = "a ";
constexpr std::string_view END = "end";
}  // namespace

std::string encode_instance_message(const std::vector<std::string>& arguments) {
    std::string message(HEADER);
    message += '\n';
    for (const auto& argument : arguments) {
        message += ARGUMENT_PREFIX;
        // Encoding turns a newline inside an argument into %0A, so it cannot end the line early:
        // "a b" goes out as "a a%20b". The raw-data array only borrows the argument's bytes, which
        // outlive this expression.
        message += QByteArray::fromRawData(argument.data(), static_cast<qsizetype>(argument.size()))
                       .toPercentEncoding()
                       .toStdString();
        message += '\n';
    }
    message += END;
    message += '\n';
    return message;
}

ParsedInstanceMessage parse_instance_message(std::string_view bytes, std::size_t max_bytes, std::size_t max_arguments) {
    ParsedInstanceMessage parsed;
    if (bytes.size() > max_bytes) {
        parsed.state = InstanceMessageState::Malformed;
        return parsed;
    }
    std::size_t line_start = 0;
    bool has_header = false;
    while (line_start < bytes.size()) {
        const std::size_t line_end = bytes.find('\n', line_start);
        if (line_end == std::string_view::npos)
            break;  // the rest has not arrived yet
        const std::string_view line = bytes.substr(line_start, line_end - line_start);
        line_start = line_end + 1;
        if (!has_header) {
            if (line != HEADER) {
                parsed.state = InstanceMessageState::Malformed;
                return parsed;
            }
            has_header = true;
        } else if (line == END) {
            // Anything after the end line is a fault of the sender.
            parsed.state =
                line_start == bytes.size() ? InstanceMessageState::Complete : InstanceMessageState::Malformed;
            return parsed;
        } else if (line.starts_with(ARGUMENT_PREFIX)) {
            // Checked before adding, so exactly `max_arguments` are accepted and the next one
            // fails. Arguments read before a failure stay in the result; only Complete means the
            // list is whole.
            if (parsed.arguments.size() == max_arguments) {
                parsed.state = InstanceMessageState::Malformed;
                return parsed;
            }
            const std::string_view encoded = line.substr(ARGUMENT_PREFIX.size());
            parsed.arguments.push_back(
                QByteArray::fromPercentEncoding(QByteArray(encoded.data(), static_cast<qsizetype>(encoded.size())))
                    .toStdString());
        } else {
            parsed.state = InstanceMessageState::Malformed;
            return parsed;
        }
    }
    // With no full line yet, the bytes must still be able to become the header: "inst" stays
    // Incomplete, "x" is Malformed at once.
    if (!has_header && !bytes.empty() && !HEADER.starts_with(bytes.substr(0, std::min(bytes.size(), HEADER.size()))))
        parsed.state = InstanceMessageState::Malformed;
    return parsed;
}

}  // namespace framework::desktop
