/*
 * Turns a BodyData into JSON text: its name, then its parts in list order, then its stride.
 * BodyFileText joins the pieces and PartText writes one part, with small stateless helpers for
 * numbers, vectors, names and colours. Optional fields are compared with a default-built
 * BodyPartData, so changing a default there also changes which fields get written.
 */
#include "tools/art/body_file.h"

#include <charconv>
#include <cmath>
#include <cstdio>

namespace art {

namespace {

// The shortest text that reads back as the same float.
std::string Number(float v) {
    if (v == 0) return "0";  // and never "-0"
    char buf[32];
    // to_chars writes no terminating zero, so the string must be cut at `end`.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return std::string(buf, end);
}

std::string Numbers(engine::Vec3 v) { return "[" + Number(v.x) + ", " + Number(v.y) + ", " + Number(v.z) + "]"; }

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }  // names of our own: no escapes needed

// "#rrggbb" where 8 bits a channel hold the colour exactly, else [r, g, b, a].
std::string ColourText(engine::Color c) {
    const float channels[4] = {c.r, c.g, c.b, c.a};
    int bytes[4];
    bool exact = true;
    for (int i = 0; i < 4; ++i) {
        bytes[i] = static_cast<int>(std::lround(channels[i] * 255.0f));
        // A channel passes only if its rounded byte divides back to the same float: 0.5 rounds to
        // 128, but 128 / 255 is about 0.502, so that colour becomes a list.
        exact = exact && static_cast<float>(bytes[i]) / 255.0f == channels[i];
    }
    if (!exact)
        return "[" + Number(c.r) + ", " + Number(c.g) + ", " + Number(c.b) + ", " + Number(c.a) + "]";
    char buf[16];
    if (bytes[3] == 255)
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x", bytes[0], bytes[1], bytes[2]);
    else
        std::snprintf(buf, sizeof buf, "#%02x%02x%02x%02x", bytes[0], bytes[1], bytes[2], bytes[3]);
    return buf;
}

std::string PartText(const BodyPartData& p) {
    const BodyPartData plain;
    std::string line = "{\"Name\": " + Quoted(p.Name);
    if (!p.Parent.empty()) line += ", \"Parent\": " + Quoted(p.Parent);
    line += ", \"Shape\": " + Quoted(engine::EnumText(p.Shape));
    line += ", \"Size\": " + Numbers(p.Size) + ", \"Position\": " + Numbers(p.Position);
    if (p.Rotation != plain.Rotation) line += ", \"Rotation\": " + Numbers(p.Rotation);
    // A leading '#' means hex text, which JSON needs in quotes; a list starts with '[' and must
    // stay bare.
    line += ", \"Color\": " + (ColourText(p.Color).front() == '#' ? Quoted(ColourText(p.Color)) : ColourText(p.Color));
    if (p.Material != plain.Material) line += ", \"Material\": " + Quoted(p.Material);
    if (p.Limb != plain.Limb) line += ", \"Limb\": " + Quoted(engine::EnumText(p.Limb));
    return line + "}";
}

}  // namespace

std::string BodyFileText(const BodyData& body) {
    std::string text = "{\n  \"Name\": " + Quoted(body.Name) + ",\n  \"Parts\": [\n";
    // JSON allows no comma after the last part; with no parts the loop adds nothing and the list
    // stays empty.
    for (size_t i = 0; i < body.Parts.size(); ++i)
        text += "    " + PartText(body.Parts[i]) + (i + 1 < body.Parts.size() ? ",\n" : "\n");
    const BodyStride& s = body.Stride;
    text += "  ],\n  \"Stride\": {\"ArmSwing\": " + Number(s.ArmSwing) + ", \"FootLift\": " + Number(s.FootLift) +
            ", \"FootReach\": " + Number(s.FootReach) + "}\n}\n";
    return text;
}

}  // namespace art
