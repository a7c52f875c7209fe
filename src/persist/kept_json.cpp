#include "persist/kept_json.h"

namespace tolvex {

namespace json = framework::json;

// Each record's members, in stored order, for its reader and its writer. In the array form the index
// must stand there (as a number or null); only the queue's origin may be left off, and without one its
// key is left out, not written as null.

template <class Visitor, json::RecordOf<KeptQueue> T>
void fields(Visitor& v, T& queue) {
    v.required("tracks", queue.tracks)
        .optional_in_object("index", queue.index)
        .optional("origin", queue.origin, json::Absent::LeftOut);
}

template <class Visitor, json::RecordOf<KeptPosition> T>
void fields(Visitor& v, T& position) {
    v.optional_in_object("index", position.index).required("ms", position.ms);
}

json::Result read_value(const json::Value& value, KeptQueue& out) {
    return json::read_record(value, "struct KeptQueue", out);
}

json::Result read_value(const json::Value& value, KeptPosition& out) {
    return json::read_record(value, "struct KeptPosition", out);
}

void write_value(json::Writer& writer, const KeptQueue& queue) {
    json::write_record(writer, queue);
}

void write_value(json::Writer& writer, const KeptPosition& position) {
    json::write_record(writer, position);
}

}  // namespace tolvex
