/*
 * Refuses a body that could not be built or drawn as its file asks: both functions walk the parts
 * in file order and return the first fault as text, empty when there is none.
 */
#include "game/characters/body_data.h"

#include <set>

std::string BodyData::CheckFields() const {
    if (Name.empty()) return "Name: the body has no name";
    if (Parts.empty()) return "Parts: the body has no parts";
    std::set<std::string> names;
    std::set<BodyLimb> limbs;
    for (size_t i = 0; i < Parts.size(); ++i) {
        const BodyPartData& p = Parts[i];
        const std::string where = "Parts[" + std::to_string(i) + "]" + (p.Name.empty() ? "" : " '" + p.Name + "'");
        if (p.Name.empty()) return where + ": Name: the part has no name";
        // Looked up before the part's own name goes in, so a part naming itself as parent is
        // refused too; BodyModel::Build relies on this order when it fetches parents.
        if (!p.Parent.empty() && !names.count(p.Parent))
            return where + ": Parent: '" + p.Parent + "' is no part listed before this one";
        if (!names.insert(p.Name).second) return where + ": Name: another part is called that";
        // Negated so that a NaN side, for which > is false, is refused as well.
        if (!(p.Size.x > 0 && p.Size.y > 0 && p.Size.z > 0)) return where + ": Size: every side must be above 0";
        if (p.Material.empty()) return where + ": Material: empty";
        // NONE skips the insert, so it may repeat.
        if (p.Limb != BodyLimb::NONE && !limbs.insert(p.Limb).second)
            return where + ": Limb: another part already moves as " + engine::EnumText(p.Limb);
    }
    return "";
}

std::string UnknownBodyMaterial(const BodyData& body, const engine::MaterialTable& materials) {
    for (size_t i = 0; i < body.Parts.size(); ++i) {
        const BodyPartData& p = body.Parts[i];
        if (!materials.Has(p.Material))
            return "Parts[" + std::to_string(i) + "] '" + p.Name + "': Material: '" + p.Material +
                   "' is not in materials.json";
    }
    return "";
}
