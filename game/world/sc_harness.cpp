/*
 * Re-parents the reins and straps of a harness and puts them back. Awake records the parent and
 * local pose of each one, the join methods move them onto other objects, and Rest restores the
 * recorded pose. LoadParams therefore has to run while everything still hangs in its rest place,
 * as a later call would record the joined pose as the rest pose.
 */
#include "world/sc_harness.hpp"

#include "core/functions.hpp"

namespace TQ {

void SC_Harness::Awake()
{
    LoadParams();
}

SC_Harness::ClassPointParams SC_Harness::LoadParam(const engine::Object* point)
{
    ClassPointParams params;
    if (point == nullptr) {
        return params;
    }
    const engine::Transform* parent = point->transform.Parent();
    params.parent = parent != nullptr ? &parent->GetObject() : nullptr;
    params.position = point->transform.LocalPosition();
    params.rotation = point->transform.LocalEulerAngles();
    return params;
}

void SC_Harness::LoadParams()
{
    rein_l_params = LoadParam(rein_l.Get());
    rein_r_params = LoadParam(rein_r.Get());
    points_params.clear();
    points_params.reserve(points.size());
    for (const ClassPoint& strap : points) {
        // An empty strap reference still adds a default record, so record i keeps belonging to
        // strap i.
        points_params.push_back(LoadParam(strap.point.Get()));
    }
}

void SC_Harness::Rest(engine::Object* strap, const ClassPointParams& rest)
{
    if (strap == nullptr) {
        return;
    }
    engine::Object* parent = rest.parent.Get();
    Functions::SetParent(strap->transform, parent != nullptr ? &parent->transform : nullptr, rest.position,
                         rest.rotation);
}

void SC_Harness::Join(engine::Object* strap, engine::Object* point, const ClassPointParams& rest)
{
    if (strap == nullptr) {
        return;
    }
    if (point == nullptr) {
        // A join without a target doubles as a release.
        Rest(strap, rest);
        return;
    }
    Functions::SetParent(strap->transform, &point->transform);
}

void SC_Harness::JoinPoint(const ClassPoint& point)
{
    for (ClassPoint& strap : points) {
        if (strap.type != point.type) {
            continue;
        }
        if (strap.point.Get() != nullptr && point.point.Get() != nullptr) {
            Functions::SetParent(strap.point->transform, &point.point->transform);
        }
        // The search ends at the first strap of the type even when either reference is empty; an
        // empty target leaves the strap where it is.
        return;
    }
}

void SC_Harness::JoinReinLeft(engine::Object* point)
{
    Join(rein_l.Get(), point, rein_l_params);
}

void SC_Harness::JoinReinRight(engine::Object* point)
{
    Join(rein_r.Get(), point, rein_r_params);
}

void SC_Harness::Disconnect()
{
    Rest(rein_l.Get(), rein_l_params);
    Rest(rein_r.Get(), rein_r_params);
    // Straps added after the poses were recorded have no record and are left alone.
    for (std::size_t i = 0; i < points.size() && i < points_params.size(); ++i) {
        Rest(points[i].point.Get(), points_params[i]);
    }
}

} // namespace TQ
