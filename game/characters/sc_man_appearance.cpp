// SC_Man: appearance: the body build from the appearance record (clothes, body parts by the worn clothes and the
// gender, hair, beard and hair colour), its changes here and on the man's other copies, and the late joiner's state.
#include "characters/sc_man.hpp"

#include "world/sc_object_pickup.hpp"
#include "world/sc_vehicle.hpp"

#include <algorithm>

#include "characters/characters_texts.hpp"
#include "characters/sc_body.hpp"
#include "core/functions.hpp"
#include "core/game.hpp"
#include "core/library.hpp"
#include "core/so_clothes_info.hpp"
#include "engine/assets/template.hpp"
#include "engine/core/random.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/skinned_mesh_renderer.hpp"

namespace TQ {

namespace {
// the Body collection's groups: the default entry of each body part, the entry of each torso type
constexpr int kDefaultPartsGroup = 0;
constexpr int kTorsoGroup = 1;
// the combine follows a body build after a random 1 to 3 seconds
constexpr float kCombineDelayMin = 1.0f;
constexpr float kCombineDelayMax = 3.0f;
// the eight values of the late joiner's state
constexpr std::size_t kStateValues = 8;

// entry at position of a Body group, 0 when the group or the position is missing
int BodyGroupEntry(int group, int position)
{
    const Library::ClassCollection* body_collection = Library::GetCollection(LibraryCollection::Body);
    // Only the upper bound of the group is tested, so callers must pass a group that is not
    // negative.
    if (body_collection == nullptr || group >= static_cast<int>(body_collection->groups.size())) {
        return 0;
    }
    const auto& objects = body_collection->groups[static_cast<std::size_t>(group)].objects;
    return position >= 0 && position < static_cast<int>(objects.size()) ? objects[static_cast<std::size_t>(position)]
                                                                        : 0;
}

engine::Transform* TransformOf(const engine::Ref<engine::Object>& ref)
{
    engine::Object* object = ref.Get();
    return object != nullptr ? &object->transform : nullptr;
}

// Clears the link at once, so code later in the same build sees an empty slot and not an object
// about to vanish. An empty link is accepted.
void DestroyLink(engine::Ref<engine::Object>& link)
{
    if (engine::Object* object = link.Get()) {
        engine::Destroy(object);
    }
    link = nullptr;
}

// A missing prefab gives null, which each caller has to test before using the piece.
engine::Object* Build(const PrefabTemplate& prefab)
{
    return prefab != nullptr ? engine::Instantiate(*prefab) : nullptr;
}
} // namespace

// the body build

void SC_Man::CreateBody()
{
    // Body and face are rebuilt independently, each by its own flag in SC_Body. This method can be
    // called repeatedly: every piece it replaces is destroyed first.
    const SC_Body* body_component = script_body.Get();
    if (body_component != nullptr && body_component->custom_body) {
        // Both fields are results of the clothes below and must be cleared first, or a garment
        // taken off would go on hiding body parts and shaping the torso.
        body.torso_type = EnumTorsoType::full;
        body.deactivate_parts = {};
        // Slots are handled in order, so if several garments name a torso type, the one in the
        // highest slot decides.
        for (int slot = 0; slot < kClothesCount; ++slot) {
            const int index = body.clothes[static_cast<std::size_t>(slot)];
            if (index <= 0) {
                DestroyClothes(slot);
            } else {
                CreateClothes(index);
            }
        }
        // Has to wait for the loop above, since the torso type is final only when all clothes have
        // been put on.
        SetBodyPart(BodyGroupEntry(kTorsoGroup, static_cast<int>(body.torso_type)));
        for (int part = 0; part < kBodyPartCount; ++part) {
            // The torso was already chosen by type and would be overwritten here by its default
            // entry.
            if (part == static_cast<int>(EnumBodyPart::torso)) {
                continue;
            }
            if (body.deactivate_parts[static_cast<std::size_t>(part)]) {
                DestroyBodyPart(part);
            } else if (const int entry = BodyGroupEntry(kDefaultPartsGroup, part); entry > 0) {
                // A part without a default entry is neither built nor destroyed and stays as it
                // was.
                SetBodyPart(entry);
            }
        }
        // The pieces stay separate until the delayed call. The method is named by a string, so a
        // new name for CombineBody has to be changed here too.
        Invoke("CombineBody", engine::Random::Range(kCombineDelayMin, kCombineDelayMax));
    }
    if (body_component != nullptr && body_component->custom_face) {
        // The face follows the clothes because CreateHairs chooses its socket by whether a hat is
        // worn and shown.
        CreateFace();
    }
    if (ragdoll_test) {
        TestRagDoll();
    }
}

// Puts on one catalogue entry and records its effect on the body in torso_type and
// deactivate_parts. CreateBody reads both afterwards, so a call on its own changes the garment but
// not the parts beneath it.
void SC_Man::CreateClothes(int index)
{
    if (index <= 0 || script_body.Get() == nullptr) {
        return;
    }
    auto* entry = dynamic_cast<SO_Clothes_Info*>(Library::Get(LibraryCollection::Clothes, index));
    if (entry == nullptr || entry->clothes_type < 0 || entry->clothes_type >= kClothesCount) {
        return;
    }
    // The slot comes from the catalogue entry, not from the caller: an entry listed for another
    // slot lands in its own and replaces what is there.
    const int slot = entry->clothes_type;
    // The old garment goes before the new one is built, so an entry without a prefab leaves the
    // slot empty.
    DestroyClothes(slot);
    engine::Object* piece = Build(entry->GetPrefab(0));
    if (piece == nullptr) {
        return;
    }
    body.links.clothes[static_cast<std::size_t>(slot)] = piece;
    // An entry marked empty, or with a value outside the enum's range, has no say and leaves the
    // torso type set by earlier garments.
    if (entry->torso_type > static_cast<int>(EnumTorsoType::empty) &&
        entry->torso_type <= static_cast<int>(EnumTorsoType::neck)) {
        body.torso_type = static_cast<EnumTorsoType>(entry->torso_type);
    }
    for (const int part : entry->deactivate_parts) {
        // Part numbers come from catalogue data and index a fixed array, so those out of range are
        // skipped.
        if (part >= 0 && part < kBodyPartCount) {
            body.deactivate_parts[static_cast<std::size_t>(part)] = true;
        }
    }
    // A skinned garment deforms with the whole skeleton; a rigid one hangs on a single bone.
    if (entry->skinned) {
        SetClothesBones(piece->transform);
        return;
    }
    engine::Transform* bone = entry->bone >= 0 && entry->bone < engine::kHumanBoneCount
                                  ? GetBone(static_cast<engine::HumanBodyBones>(entry->bone))
                                  : nullptr;
    // A missing or invalid bone is no failure: the piece is then attached to the man himself.
    Functions::SetParent(piece->transform, bone != nullptr ? bone : &GetTransform());
}

void SC_Man::DestroyClothes(int slot)
{
    if (slot >= 0 && slot < kClothesCount) {
        DestroyLink(body.links.clothes[static_cast<std::size_t>(slot)]);
    }
}

// The slot is taken from the entry's type and the prefab variant from the man's gender. An index
// that leads to no valid entry returns before anything is destroyed, so the old part stays.
void SC_Man::SetBodyPart(int index)
{
    if (script_body.Get() == nullptr) {
        return;
    }
    SO_Object_Info* entry = Library::Get(LibraryCollection::Body, index);
    if (entry == nullptr || entry->type < 0 || entry->type >= kBodyPartCount) {
        return;
    }
    DestroyBodyPart(entry->type);
    engine::Object* piece = Build(entry->GetPrefab(static_cast<int>(gender)));
    if (piece == nullptr) {
        return;
    }
    body.links.parts[static_cast<std::size_t>(entry->type)] = piece;
    SetClothesBones(piece->transform);
}

// Ignores a part number out of range and an empty slot, so callers need not test either.
void SC_Man::DestroyBodyPart(int part)
{
    if (part >= 0 && part < kBodyPartCount) {
        DestroyLink(body.links.parts[static_cast<std::size_t>(part)]);
    }
}

// Binds a skinned piece to this man's skeleton. Its renderers come with the bones of their own
// prefab; without new ones the piece would not move with the body.
void SC_Man::SetClothesBones(engine::Transform& piece)
{
    Functions::SetParent(piece, &GetTransform());
    const SC_Body* body_component = script_body.Get();
    if (body_component == nullptr) {
        return;
    }
    // May be null if SC_Body has no root bone, and is then handed to the renderers as null.
    engine::Transform* root = TransformOf(body_component->root_bone);
    // The true includes inactive children, so parts switched on later are bound as well.
    for (engine::SkinnedMeshRenderer* renderer :
         piece.GetObject().GetComponentsInChildren<engine::SkinnedMeshRenderer>(true)) {
        renderer->SetRootBone(root);
        // The bone list is requested for each renderer separately, as the order of bones belongs
        // to the mesh it draws.
        renderer->SetBones(body_component->BonesFor(*renderer));
    }
}

// hair and beard

void SC_Man::CreateFace()
{
    // An index of 0 or less is passed over here, so this method does not remove hair or beard;
    // CreateHairs and CreateBeard do that when called with 0.
    if (body.face.hairs > 0) {
        CreateHairs(body.face.hairs);
    }
    if (body.face.beard > 0) {
        CreateBeard(body.face.beard);
    }
    // Comes last because it colours the objects just built; hair made after it would keep the
    // prefab's colour.
    SetColorHairs_Local(body.face.color_hairs);
}

void SC_Man::CreateHairs(int index)
{
    // The old hair is removed before the index is tested, which makes an index of 0 the way to
    // take it off.
    DestroyLink(body.links.hairs);
    if (index <= 0) {
        return;
    }
    const SC_Body* body_component = script_body.Get();
    engine::Transform* socket = nullptr;
    if (body_component != nullptr) {
        // Hair has one socket for under a hat and one for a bare head; ActivateHat moves it
        // between the same two.
        socket = TransformOf(HaveHatAndActivate() ? body_component->sockets.hairs_hat : body_component->sockets.hairs);
    }
    if (engine::Transform* hairs = CreateBodyElement(LibraryCollection::Hairs_Beards, index, socket)) {
        body.links.hairs = &hairs->GetObject();
    }
}

void SC_Man::CreateBeard(int index)
{
    // As with the hair, removing first lets an index of 0 shave the man.
    DestroyLink(body.links.beard);
    if (index <= 0) {
        return;
    }
    const SC_Body* body_component = script_body.Get();
    engine::Transform* socket = body_component != nullptr ? TransformOf(body_component->sockets.beards) : nullptr;
    if (engine::Transform* beard = CreateBodyElement(LibraryCollection::Hairs_Beards, index, socket)) {
        body.links.beard = &beard->GetObject();
    }
}

// Returns null if the entry or its prefab is missing, and then nothing was created. A null parent
// is allowed and puts the element on the man himself, so a missing socket still shows it.
engine::Transform* SC_Man::CreateBodyElement(LibraryCollection collection, int index, engine::Transform* parent)
{
    SO_Object_Info* entry = Library::Get(collection, index);
    engine::Object* element = entry != nullptr ? Build(entry->GetPrefab(0)) : nullptr;
    if (element == nullptr) {
        return nullptr;
    }
    Functions::SetParent(element->transform, parent != nullptr ? parent : &GetTransform());
    return &element->transform;
}

void SC_Man::SetColorHairs_Local(int index)
{
    // The record is written before anything can return, so the colour is kept for the next build
    // even if there is no Game or no hair yet.
    body.face.color_hairs = index;
    const Game* game = Game::Instance.Get();
    if (game == nullptr) {
        return;
    }
    // each looks its colour up on its own, so that a negative index can give hair and beard different colours
    if (const engine::Transform* hairs = TransformOf(body.links.hairs)) {
        SetColorHairsRenderers(Functions::GetChildsRenderers(*hairs), game->unit.GetColorHairs(index));
    }
    if (const engine::Transform* beard = TransformOf(body.links.beard)) {
        SetColorHairsRenderers(Functions::GetChildsRenderers(*beard), game->unit.GetColorHairs(index));
    }
}

void SC_Man::SetColorHairsRenderers(const std::vector<engine::Renderer*>& renderers, const engine::Color& color)
{
    for (engine::Renderer* renderer : renderers) {
        Functions::SetMaterialColorInstance(renderer, color);
    }
}

// changing the look

void SC_Man::SetHairs_Local(int index)
{
    body.face.hairs = index;
    CreateHairs(index);
}

void SC_Man::SetBeard_Local(int index)
{
    body.face.beard = index;
    CreateBeard(index);
}

void SC_Man::SetClothes_Local(EnumClothes slot, int index)
{
    const int position = static_cast<int>(slot);
    // Without an SC_Body the choice is not even recorded. The range test protects the array below,
    // since an enum can hold any cast number.
    if (script_body.Get() == nullptr || position < 0 || position >= kClothesCount) {
        return;
    }
    body.clothes[static_cast<std::size_t>(position)] = index;
    // The whole body is rebuilt for one garment, because torso type and hidden parts depend on all
    // clothes together.
    CreateBody();
}

// Applies the change here and sends it to the others, whose handler calls the _Local method. That
// one sends nothing, so a change does not travel back and forth; the setters below follow the same
// pattern.
void SC_Man::SetHairs(int index)
{
    SetHairs_Local(index);
    SendOthers(CharactersTexts::kSetHairsNet, index);
}

void SC_Man::SetBeard(int index)
{
    SetBeard_Local(index);
    SendOthers(CharactersTexts::kSetBeardNet, index);
}

void SC_Man::SetColorHairs(int index)
{
    SetColorHairs_Local(index);
    SendOthers(CharactersTexts::kSetColorHairsNet, index);
}

void SC_Man::SetClothes(EnumClothes slot, int index)
{
    SetClothes_Local(slot, index);
    // The slot travels as a plain int, and the receiver checks its range before turning it into
    // the enum again.
    SendOthers(CharactersTexts::kSetClothesNet, static_cast<int>(slot), index);
}

// the handlers of another client's changes check every index before it is used

bool SC_Man::AcceptAppearanceIndex(LibraryCollection collection, int index) const
{
    // Index 0 means nothing worn and passes even if the collection is empty. With a length of 5,
    // the indices 0 to 4 pass, while 5 and -1 are refused.
    return index >= 0 && (index == 0 || index < Library::CollectionLength(collection));
}

void SC_Man::SetHairs_NET(int index, const engine::NetMessageInfo& info)
{
    // The sender is checked before the value, so a message from the wrong client is turned away
    // whatever it holds. The other handlers keep this order.
    if (!AcceptFromOwner(CharactersTexts::kSetHairsNet, info)) {
        return;
    }
    if (!AcceptAppearanceIndex(LibraryCollection::Hairs_Beards, index)) {
        Dropped(CharactersTexts::kSetHairsNet, "hair " + std::to_string(index) + " is not in the catalogue");
        return;
    }
    SetHairs_Local(index);
}

void SC_Man::SetBeard_NET(int index, const engine::NetMessageInfo& info)
{
    if (!AcceptFromOwner(CharactersTexts::kSetBeardNet, info)) {
        return;
    }
    if (!AcceptAppearanceIndex(LibraryCollection::Hairs_Beards, index)) {
        Dropped(CharactersTexts::kSetBeardNet, "beard " + std::to_string(index) + " is not in the catalogue");
        return;
    }
    SetBeard_Local(index);
}

void SC_Man::SetColorHairs_NET(int index, const engine::NetMessageInfo& info)
{
    if (!AcceptFromOwner(CharactersTexts::kSetColorHairsNet, info)) {
        return;
    }
    const Game* game = Game::Instance.Get();
    // Without a Game the table counts as empty, and then 0 is the only index accepted.
    const int colours = game != nullptr ? static_cast<int>(game->unit.color_hairs.size()) : 0;
    if (index < 0 || (index > 0 && index >= colours)) {
        Dropped(CharactersTexts::kSetColorHairsNet, "hair colour " + std::to_string(index) + " is not in the table");
        return;
    }
    SetColorHairs_Local(index);
}

void SC_Man::SetClothes_NET(int slot, int index, const engine::NetMessageInfo& info)
{
    if (!AcceptFromOwner(CharactersTexts::kSetClothesNet, info)) {
        return;
    }
    // Must come before the cast to EnumClothes below, and is reported separately from a bad index.
    if (slot < 0 || slot >= kClothesCount) {
        Dropped(CharactersTexts::kSetClothesNet, "clothes slot " + std::to_string(slot) + " does not exist");
        return;
    }
    if (!AcceptAppearanceIndex(LibraryCollection::Clothes, index)) {
        Dropped(CharactersTexts::kSetClothesNet, "clothes " + std::to_string(index) + " is not in the catalogue");
        return;
    }
    SetClothes_Local(static_cast<EnumClothes>(slot), index);
}

// Answers from the record, not from the objects built: a garment without a prefab counts as worn,
// and so does a hat hidden by ActivateHat. Without an SC_Body the answer is false.
bool SC_Man::HasClothes(EnumClothes slot, int index) const
{
    const int position = static_cast<int>(slot);
    return script_body.Get() != nullptr && position >= 0 && position < kClothesCount &&
           body.clothes[static_cast<std::size_t>(position)] == index;
}

bool SC_Man::HasClothes(EnumClothes slot) const
{
    const int position = static_cast<int>(slot);
    return script_body.Get() != nullptr && position >= 0 && position < kClothesCount &&
           body.clothes[static_cast<std::size_t>(position)] != 0;
}

void SC_Man::ActivateHat(bool on)
{
    engine::Object* hat = body.links.clothes[static_cast<std::size_t>(EnumClothes::hat)].Get();
    if (hat == nullptr) {
        return;
    }
    // The hat is hidden, not destroyed, and stays in the record, so it can be shown again without
    // a rebuild.
    hat->SetActive(on);
    engine::Object* hairs = body.links.hairs.Get();
    const SC_Body* body_component = script_body.Get();
    if (hairs == nullptr || body_component == nullptr) {
        return;
    }
    // The hair changes sockets along with the hat, so that it fits under it or shows in full
    // without it.
    Functions::SetParent(hairs->transform,
                         TransformOf(on ? body_component->sockets.hairs_hat : body_component->sockets.hairs));
}

// the late joiner's state

std::string SC_Man::NET_GetStates() const
{
    // The order is a contract with NET_SetStates, which reads by position: hair, beard, hair
    // colour, then the five clothes slots. Another slot needs a change here, in kStateValues and
    // in the text that reports a wrong count.
    const int values[kStateValues] = {body.face.hairs, body.face.beard, body.face.color_hairs, body.clothes[0],
                                      body.clothes[1], body.clothes[2], body.clothes[3],       body.clothes[4]};
    std::string text;
    for (std::size_t i = 0; i < kStateValues; ++i) {
        if (i > 0) {
            // The separator goes between values only, giving for example 3|0|2|5|0|0|1|4; one at
            // the end would make the receiver count nine parts.
            text += '|';
        }
        text += std::to_string(values[i]);
    }
    return text;
}

void SC_Man::NET_SetStates(const std::string& states, const engine::NetMessageInfo& info)
{
    if (!AcceptFromOwner(CharactersTexts::kNetSetStates, info)) {
        return;
    }
    // every one of the eight parts must be a number: the parser skips the others, so both counts must be 8
    const std::vector<int> values = Functions::TextParseIntArray(states);
    // Parts are separators plus one. In 3|0|x|5|0|0|1|4 there are eight parts but just seven
    // numbers, so the text is refused instead of its values sliding into the wrong places.
    const auto parts = static_cast<std::size_t>(std::count(states.begin(), states.end(), '|')) + 1;
    if (parts != kStateValues || values.size() != kStateValues) {
        Dropped(CharactersTexts::kNetSetStates, "expected 8 numbers: '" + states + "'");
        return;
    }
    const Game* game = Game::Instance.Get();
    const int colours = game != nullptr ? static_cast<int>(game->unit.color_hairs.size()) : 0;
    bool valid = AcceptAppearanceIndex(LibraryCollection::Hairs_Beards, values[0]) &&
                 AcceptAppearanceIndex(LibraryCollection::Hairs_Beards, values[1]) && values[2] >= 0 &&
                 (values[2] == 0 || values[2] < colours);
    for (std::size_t slot = 0; slot < static_cast<std::size_t>(kClothesCount); ++slot) {
        // Clothes begin at position 3, so slot 0 is the fourth value and slot 4 the eighth and
        // last.
        valid = valid && AcceptAppearanceIndex(LibraryCollection::Clothes, values[3 + slot]);
    }
    // All values are tested before the first is applied, so a refused message leaves the man's
    // look unchanged.
    if (!valid) {
        Dropped(CharactersTexts::kNetSetStates, "an index is outside its table: '" + states + "'");
        return;
    }
    SetHairs_Local(values[0]);
    SetBeard_Local(values[1]);
    // Follows hair and beard, because it colours the objects that those two calls have just made.
    SetColorHairs_Local(values[2]);
    for (int slot = 0; slot < kClothesCount; ++slot) {
        // Each call rebuilds the body with the clothes known so far, and the last one leaves the
        // complete look. With a custom face the rebuild also makes the hair anew, now on the
        // socket that suits the hat.
        SetClothes_Local(static_cast<EnumClothes>(slot), values[static_cast<std::size_t>(3 + slot)]);
    }
}

} // namespace TQ
