#pragma once
// The land round a map, past its fence: ground out to the horizon the camera
// can reach, and trees, bushes and houses scattered on it, so that the edge of
// a level looks like the edge of a yard and not of the world. It sits on a
// level's map object and surrounds the looks under it. Looks only, no
// colliders, built while the world is drawn: a headless match never has it.

#include <cstdint>
#include <string>

#include "engine/core/component.h"
#include "engine/core/math.h"
#include "engine/io/fields.h"

class Surroundings : public engine::Component {
public:
    static void DescribeFields(engine::RecordFields<Surroundings>& f) {
        f.Add("_groundMaterial", &Surroundings::_groundMaterial);
        f.Add("_groundHeight", &Surroundings::_groundHeight);
        f.Add("_reach", &Surroundings::_reach);
        f.Add("_margin", &Surroundings::_margin);
        f.Add("_spacing", &Surroundings::_spacing);
        f.Add("_fill", &Surroundings::_fill);
        f.Add("_trees", &Surroundings::_trees);
        f.Add("_bushes", &Surroundings::_bushes);
        f.Add("_houses", &Surroundings::_houses);
        f.Add("_seed", &Surroundings::_seed);
    }

    // The map's extent seen from above (world x and z, metres), once built.
    engine::Vec2 MapMin() const { return _mapMin; }
    engine::Vec2 MapMax() const { return _mapMax; }

protected:
    void OnFirstFrame() override;

private:
    void BuildGround(engine::SceneObject& root);
    void BuildProps(engine::SceneObject& root);

    std::string _groundMaterial = "grass";
    float _groundHeight = 0;  // metres: the top of the map's ground
    float _reach = 40;        // metres past the map the land goes on
    float _margin = 1.5f;     // metres of bare ground between the map and the first prop
    float _spacing = 4.5f;    // metres: one place for a prop in a square this wide
    float _fill = 0.7f;       // share of the places that get a prop, 0 to 1
    float _trees = 1;         // how often each kind comes, against each other
    float _bushes = 1;
    float _houses = 0;
    int32_t _seed = 1;        // another seed, another scatter
    engine::Vec2 _mapMin{0, 0}, _mapMax{0, 0};
};
