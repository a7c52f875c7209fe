#include "persist/kept_json.h"

#include <utility>

namespace tolvex {

namespace json = framework::json;

namespace {
using Form = json::Fields::Form;
}  // namespace

json::Result read_value(const json::Value& value, KeptQueue& out) {
    KeptQueue queue;
    json::Fields fields(value, "struct KeptQueue", Form::ObjectOrArray);
    fields.required("tracks", queue.tracks);
    // In the array form the index must stand there (as a number or null); only the origin may be left off.
    if (value.is_array())
        fields.required("index", queue.index);
    else
        fields.optional("index", queue.index);
    fields.optional("origin", queue.origin);
    return fields.finish_into(out, std::move(queue));
}

json::Result read_value(const json::Value& value, KeptPosition& out) {
    KeptPosition position;
    json::Fields fields(value, "struct KeptPosition", Form::ObjectOrArray);
    if (value.is_array())
        fields.required("index", position.index);
    else
        fields.optional("index", position.index);
    fields.required("ms", position.ms);
    return fields.finish_into(out, std::move(position));
}

void write_value(json::Writer& writer, const KeptQueue& queue) {
    writer.begin_object().member("tracks", queue.tracks).member("index", queue.index);
    // Without an origin the key is left out, not written as null.
    if (queue.origin)
        writer.member("origin", *queue.origin);
    writer.end_object();
}

void write_value(json::Writer& writer, const KeptPosition& position) {
    writer.begin_object().member("index", position.index).member("ms", position.ms).end_object();
}

}  // namespace tolvex
