/*
 * Turns the animator parameter names into integer ids at compile time, so code that drives a man's
 * animator can pass an int instead of hashing a string on each call. The names live in
 * CharactersTexts alone; changing one there changes its id with the next build, and the animation
 * assets must then use the same name.
 */
#pragma once
// The animator hashes of the men's animation contract, computed once from the parameter names.

#include "characters/characters_texts.hpp"
#include "engine/animation/animator.hpp"

namespace TQ::ManAnimatorIds {

// constexpr requires both StringToHash and the text to be usable in constant expressions. inline
// gives each id one definition shared by all the sources that include this header, so it can be
// included anywhere without duplicate symbols.
inline constexpr int kDirectionX = engine::Animator::StringToHash(CharactersTexts::kDirectionX);
inline constexpr int kDirectionY = engine::Animator::StringToHash(CharactersTexts::kDirectionY);
inline constexpr int kAimV = engine::Animator::StringToHash(CharactersTexts::kAimV);
inline constexpr int kJumpDirectionY = engine::Animator::StringToHash(CharactersTexts::kJumpDirectionY);
inline constexpr int kGrounded = engine::Animator::StringToHash(CharactersTexts::kGrounded);
inline constexpr int kFirePos = engine::Animator::StringToHash(CharactersTexts::kFirePos);
inline constexpr int kJump = engine::Animator::StringToHash(CharactersTexts::kJump);
inline constexpr int kAnyState = engine::Animator::StringToHash(CharactersTexts::kAnyState);
inline constexpr int kAnim = engine::Animator::StringToHash(CharactersTexts::kAnim);
inline constexpr int kAnimLocal = engine::Animator::StringToHash(CharactersTexts::kAnimLocal);
inline constexpr int kAnimCondition = engine::Animator::StringToHash(CharactersTexts::kAnimCondition);
inline constexpr int kWeapon = engine::Animator::StringToHash(CharactersTexts::kWeapon);
inline constexpr int kWeaponSelect = engine::Animator::StringToHash(CharactersTexts::kWeaponSelect);
inline constexpr int kFire = engine::Animator::StringToHash(CharactersTexts::kFire);
inline constexpr int kFireIndex = engine::Animator::StringToHash(CharactersTexts::kFireIndex);
inline constexpr int kReload = engine::Animator::StringToHash(CharactersTexts::kReload);
inline constexpr int kSrWeight = engine::Animator::StringToHash(CharactersTexts::kSrWeight);
inline constexpr int kSpineRot = engine::Animator::StringToHash(CharactersTexts::kSpineRot);

} // namespace TQ::ManAnimatorIds
