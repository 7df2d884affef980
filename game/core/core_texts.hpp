#pragma once
// The exact texts of the core services: log lines, resource paths and preference keys, kept in one place.

#include <string_view>

namespace TQ::CoreTexts {

// cached asset loader
inline constexpr std::string_view kAssetNotLoaded = "AddressablesLoader: asset is not loaded: ";

// object pool and particle effects
inline constexpr std::string_view kPoolTemplatePath = "Pool";
inline constexpr std::string_view kPoolTemplateMissing = "M_Pool::Pool: the template 'Pool' could not be made";
inline constexpr std::string_view kPoolNoPool = "M_Pool::Pool: no pool at index ";
inline constexpr std::string_view kPoolNoSet = "M_Pool::Pool: no placement set at index ";
inline constexpr std::string_view kPoolNoVariant = "M_Pool::Pool: no variant at index ";
inline constexpr std::string_view kPoolRecPoints = "RecPoints";
inline constexpr std::string_view kParticlesNoKind = "M_Particles::Particles: no particle kind at index ";

// catalogue
inline constexpr std::string_view kLibraryPath = "SO_Library";
inline constexpr std::string_view kLibraryNotLoaded = "Library: the catalogue 'SO_Library' could not be loaded; "
                                                      "every lookup answers none until the next scene";
inline constexpr std::string_view kLibraryCollectionsShort = "Library: SO_Library has fewer collections than the "
                                                             "game uses; the missing ones are empty: ";

// localisation
inline constexpr std::string_view kLocalizationTag = "[SC_Localization] ";
inline constexpr std::string_view kLocalizationFolder = "Localization/Kolvane/";
inline constexpr std::string_view kLanguagePrefsKey = "language";
inline constexpr std::string_view kBaseLanguage = "en";

// sound tables
inline constexpr std::string_view kSoundsPath = "SO_Sounds";
inline constexpr std::string_view kSoundObjectName = "Sound";

// the one global event of the game
inline constexpr std::string_view kPlayerDeadEvent = "PLAYER_DEAD";

} // namespace TQ::CoreTexts
