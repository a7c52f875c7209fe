#include "persist/kept_json.h"

namespace tolvex {

namespace json = framework::json;

// The position's members, in stored order, for its reader and its writer. In the array form the index
// must stand there (as a number or null).
template <class Visitor, json::RecordOf<KeptPosition> T>
void fields(Visitor& v, T& position) {
    v.optional_in_object("index", position.index).required("ms", position.ms);
}

// The queue is read and written by hand rather than from one list of members: whether its "index" is there
// at all (null counts as there) tells its form, which a member list cannot see.
json::Result read_value(const json::Value& value, KeptQueue& out) {
    KeptQueue queue;
    queue.index_in_list = false;
    json::Fields members(value, "struct KeptQueue", json::Fields::Form::ObjectOrArray);
    const auto in_list = [&queue](const json::Value& index, std::optional<std::uint64_t>& target) {
        queue.index_in_list = true;
        return json::read_value(index, target);
    };
    members.required("tracks", queue.tracks);
    // The array form is the earlier form's only: its index must stand there.
    if (members.is_array_form())
        members.required("index", queue.index, in_list);
    else
        members.with_default("index", queue.index, in_list);
    members.optional("origin", queue.origin);
    return members.finish_into(out, std::move(queue));
}

json::Result read_value(const json::Value& value, KeptPosition& out) {
    return json::read_record(value, "struct KeptPosition", out);
}

void write_value(json::Writer& writer, const KeptQueue& queue) {
    writer.begin_object();
    json::RecordWriter members(writer);
    members.required("tracks", queue.tracks);
    if (queue.index_in_list)
        members.optional("index", queue.index, json::Absent::WrittenAsNull);
    members.optional("origin", queue.origin, json::Absent::LeftOut);
    writer.end_object();
}

void write_value(json::Writer& writer, const KeptPosition& position) {
    json::write_record(writer, position);
}

}  // namespace tolvex
