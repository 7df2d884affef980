#pragma once
// The catalogue's collections by value (Library::EnumCollection), apart from the catalogue itself so that the item
// reference can name them without the whole catalogue. The value is the collection's position in the catalogue.

namespace TQ {

enum class LibraryCollection : int
{
    None = -1,
    Weapon = 0,
    Object = 1,
    Food = 2,
    Man = 3,
    Vehicle = 4,
    Ammo = 5,
    Body = 6,
    Clothes = 7,
    Animals = 8,
    Props = 9,
    Hairs_Beards = 10,
    Tools = 11,
    Equipments = 12,
    Medicines = 13,
    World_Objects = 14,
    Kits = 15,
    Projectile = 16,
    Mission_Props = 17,
    Alcohol = 18,
    _19 = 19,
};

} // namespace TQ
