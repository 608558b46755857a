#pragma once

// The game's enumerations. Their ordinals are stored in saves and cloud snapshots, so a member
// may never be inserted, removed or moved: only appended at the end.
//
// Each list below is written once and expands into the enum and its table of member names, so the
// names can never drift from the ordinals. The names are the row keys of the tables and the stems
// of the translation keys ("POTION_HEALTH_TITLE").

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#define QV_GVAR_ATTRB_PHYSICAL(X, F) F(SOLID, 0) X(LIQUID) X(GAS) X(INTACTILIS)

#define QV_GVAR_ATTRB_ELEMENTAL(X, F) F(AQUA, 0) X(PYRO) X(FRIGO) X(AERIA) X(ELECTRO) X(LUX) X(TENEBRIS)

#define QV_GVAR_EC_MODE(X, F) F(CUSTOM, -1) X(ACTION) X(ABILITY) X(SUBWEAPON)

#define QV_GVAR_EC_SUBWEAPON(X, F) F(NONE, -1) X(AXE)

#define QV_GVAR_ALLOYS(X, F) F(NONE, -1) X(C) X(P) X(MG) X(AG) X(N) X(O) X(XE) X(H)

#define QV_GVAR_INVENTORY_ITEM(X, F)                                                                       \
    F(POTION_HEALTH, 0) X(POTION_MANA) X(FIRST_AID_KIT) X(POTION_POISON) X(POTION_CURSE) X(PAN)            \
    X(CHIKEN_LEG) X(BEER) X(MELONPAN) X(ROTTEN_CHIKEN_LEG) X(STINKING_FLESH) X(CARPATITIA) X(PB_ELEMT)  \
    X(HG_ELEMT) X(AU_ELEMT) X(SN_ELEMT) X(AG_ELEMT) X(CU_ELEMT) X(FE_ELEMT) X(TEST_TUBE) X(MINERAL_FE)  \
    X(MINERAL_CU) X(MINERAL_AG) X(MINERAL_HG) X(MINERAL_AU) X(MINERAL_SN) X(MINERAL_PB) X(CANDYDIFF)    \
    X(ACIDSULFUR) X(PIGIRON) X(AHUIZOTEMASK) X(GEARIRON) X(SUPERPOTIONHEALTH) X(SUPERPOTIONMANA)        \
    X(SUPERCARPATITIA) X(NACATAMAL) X(GALLOPINTO) X(VIGORON) X(CHICHA) X(PINOL) X(COFEE) X(DAGERROPLATE) \
    X(GASMASKFILTER) X(GASMASKBROKEN) X(JADEKEY) X(AMETHYSTKEY) X(DIZZY_MEDICINE) X(APPLECOIN)          \
    X(CARONTECOIN) X(ORNAMENT_GEMSTONE) X(FOTOGRAPHY) X(FOTOGRAPHY_A) X(FOTOGRAPHY_B) X(FOTOGRAPHY_C)   \
    X(FOTOGRAPHY_D) X(FOTOGRAPHY_E) X(METIL) X(CALAVERAFRUIT) X(CANDYDIFFB)

#define QV_GVAR_KEYS_OBJECTS(X, F)                                                                        \
    F(BRONZE_KEY, 0) X(SILVER_KEY) X(GOLD_KEY) X(MAGIC_MEDALLION) X(ORNAMENT_GEMSTONE)                    \
    X(FIREPROOF_CONTAINER) X(MEDALLION_O) X(FISH_TOY) X(DAGUERROTYPE) X(PRISMDISPERSE) X(MEDALLION_H)  \
    X(MEDALLION_N) X(SKULLKEY) X(MEDALLION_SI) X(MEDALLION_S) X(MEDALLION_CL) X(MEDALLION_FE)          \
    X(RATSAMPLE) X(BOOKMUSIC)

#define QV_GVAR_TREASURES(X, F)                                                                           \
    F(FRAGANCE, 0) X(DEMON_SKULL) X(RUBY) X(WATERSWORD) X(CLOCKPOCKET) X(GIANTBATWING) X(TALEBOOK)        \
    X(SHEALCOINS) X(AHUIZOTES_PENDANT) X(ELISIASTAFF) X(DIRIANCOPILLI) X(GOLEMHELMET) X(EVAMASK)       \
    X(ISAACSCY) X(ROYALMEDAL) X(HATHAIRDECO) X(RINGWIFE) X(MEDALLIONQUENVAR)

#define QV_GVAR_NOTES(X, F)                                                                               \
    F(ABOUT_NOTES, 0) X(ENEMIES_NOTE_RIVORIRE_ATTACK) X(ANON_LETTER_I) X(ABOUT_VOLCAN_GAS) X(ALCHEMIST)   \
    X(DEMON) X(QUENVAR) X(AHUIZOTE) X(ADEPTIS) X(RACHEL) X(ALESSA) X(THEORDER) X(MARGARET) X(GABRIEL)  \
    X(ABOUT_STRALSUND) X(CAVENDISH_BROTHERS) X(AURA) X(TAHUATEPETL) X(DLETTER) X(SHEAL) X(FIVEBIRDS)   \
    X(NEUMANDIARY) X(ELISIAADEPTIS) X(NANALETTER) X(ABOUTDIRIAN) X(ABOUTIXQUICCIRCUIT) X(EVALETTER)    \
    X(EVANEWS1) X(EVANEWS2) X(XOCHILTLETTER) X(ABOUTWITCHATHOS) X(DIRIANLETTER) X(ABOUTQUENVARNIGHT)

#define QV_GVAR_EQUIPMENT(X, F)                                                                           \
    F(NONE, -1) X(SACUANJOCHE) X(BATTLE_CLOTHES) X(BATTLE_BOOTS) X(WITCH_HAT) X(DEMONSLAYERARMOR)          \
    X(HERMES_BOOTS) X(SORCERER_RING) X(VIGOR_BOOTS) X(CHEAP_NECKLACE) X(RUSTY_HELMET)                  \
    X(RUSTY_CUPPARMOR) X(PIRATESCARF) X(DRACO_RING) X(WEIGHT_BOOTS) X(CAPEBLOOD) X(SWIMSUIT)           \
    X(MAGIC_EARING) X(BRACELETNONEG) X(GASMASKSULFUR) X(DEXTRGLOVES) X(HAIRPINRUBY) X(MASKCEREMONIAL)  \
    X(SCOTTJACKET) X(HIGHHEELS) X(ACADEMICCAP) X(VAMPIRECOAT) X(GOLDENRING) X(LUCKCHARM) X(MAGICARMOR) \
    X(SPIKEBOOTS) X(GLASSESOFFICE) X(RISKRING) X(MASKSACRIFICE)

#define QV_GVAR_EC_ACTION(X, F)                                                                           \
    F(NONE, -1) X(FERRUM_ASCIA) X(PERMETRI_CALORIS) X(RAPIS_MOTUS) X(LUX_TENEBRIS) X(ELECTRO_SPHAERA)      \
    X(PYRO_PROIECTUM) X(FRIGUS_PILAR) X(DISSOLVIO_RADIUM) X(AETHERIS_GLADIO) X(LUX_PILAR)              \
    X(AQUA_FLUERE) X(FERRUM_STELLA) X(SANGRI_IMPALIA) X(RUBRUS_DRACO) X(CONGELATIO) X(VOLTUSA)        \
    X(CONTRARIUS_GRAVITAS) X(PLUVIA_SANGRI) X(AETHERIS_GLADIO_MERIO) X(FERRUM_STELLA_MERIO)            \
    X(FERRUM_ASCIA_MERIO) X(PYRO_PROIECTUM_MERIO) X(FRIGUS_PILAR_MERIO) X(LUX_PILAR_MERIO)

#define QV_GVAR_EC_ABILITY(X, F)                                                                          \
    F(NONE, -1) X(DOUBLE_JUMP) X(DODGE) X(SLIDE) X(AIR_KICK) X(WALL_SLIDE) X(SWING) X(BLADE_WHIP)          \
    X(WHIP_SPIN) X(WHIP_CRUSH) X(BLOOD_CONTROL) X(MULTIPLE_EQUIPMENT) X(CHAINED_ATTACK)                \
    X(AMPHIBIOUS_BREATHING) X(AERIAL_DASH) X(AERIAL_DASH_II) X(WHIP_ALLOY_IMPROV)

// Every enumeration.
#define QV_GVAR_ENUMS(E) \
    E(ATTRB_PHYSICAL)    \
    E(ATTRB_ELEMENTAL)   \
    E(EC_MODE)           \
    E(EC_SUBWEAPON)      \
    E(ALLOYS)            \
    E(INVENTORY_ITEM)    \
    E(KEYS_OBJECTS)      \
    E(TREASURES)         \
    E(NOTES)             \
    E(EQUIPMENT)         \
    E(EC_ACTION)         \
    E(EC_ABILITY)

namespace qv {

class GVar {
public:
#define QV_GVAR_MEMBER_(m) m,
#define QV_GVAR_FIRST_(m, v) m = v,
#define QV_GVAR_DECLARE_(name) enum class name : int { QV_GVAR_##name(QV_GVAR_MEMBER_, QV_GVAR_FIRST_) };
    QV_GVAR_ENUMS(QV_GVAR_DECLARE_)
#undef QV_GVAR_DECLARE_
#undef QV_GVAR_FIRST_
#undef QV_GVAR_MEMBER_

    // Names an enumeration in the by-name queries below.
#define QV_GVAR_KIND_(name) name,
    enum class Enum { QV_GVAR_ENUMS(QV_GVAR_KIND_) };
#undef QV_GVAR_KIND_

    // Member names in declaration order, `NONE` or `CUSTOM` included.
    static const std::vector<std::string>& keys(Enum e);
    // The number of names, `NONE` included (what a walk over every member counts).
    static size_t count(Enum e) { return keys(e).size(); }
    // The ordinal of the first member: -1 for the enumerations that open with `NONE` or `CUSTOM`.
    static int first_value(Enum e);
    // The name of value v, found at position v - first_value (v + 1 for those opening at -1); an
    // empty text for a value outside the enumeration, since values come from saves and content.
    static std::string name_of(Enum e, int64_t value);
    // The name at a position of the list; empty outside it.
    static std::string name_at(Enum e, int64_t position);
    // The value of a member name (exact match); nothing for an unknown name.
    static std::optional<int> value_of(Enum e, std::string_view name);
    static bool is_valid(Enum e, int64_t value) { return !name_of(e, value).empty(); }
    // "EQUIPMENT" for Enum::EQUIPMENT.
    static const char* enum_name(Enum e);

#define QV_GVAR_TYPED_(name)                                                                      \
    static std::string name_of(name v) { return name_of(Enum::name, static_cast<int64_t>(v)); } \
    static constexpr Enum kind_of(name) { return Enum::name; }
    QV_GVAR_ENUMS(QV_GVAR_TYPED_)
#undef QV_GVAR_TYPED_
};

} // namespace qv
