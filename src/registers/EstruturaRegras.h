#pragma once
// The rules of the structure registers (entity, organs, budget units,
// sectors, postings, sources, bank accounts) that read or write the database
// or decide on a value, apart from the forms that gather the input.

#include "platform/db/Db.h"

#include <QString>

#include <cstdint>

namespace ds {
class Dataset;
}

namespace registers {

// The text left-padded with '0' to `width` characters (a structure number
// whose edit is left); empty stays empty, a longer text stays whole.
QString completarZeros(const QString& text, int width);

// True when the number is to be generated on insert: empty, or all zeros ("00", "000").
bool numeroAGerar(const QString& numero);

// The numbered structure (PARAMS_SYSTEM.REL_ORG_UO_FON_SET = 1) is switched on.
bool estruturaNumerada(db::Transaction& tx);
// The entity's state as the configuration row holds it now (PARAMS_SYSTEM.UF).
QString ufConfiguracao(db::Transaction& tx);

// ------------------------------------------------------------ entity

// Writes what every save of the entity forces: TIPO_INSC "1", DIA_COMERC 30
// and "0000" in the agreement and union-entity columns.
void aplicarConstantesEntidade(ds::Dataset& entidade);

// Whether another row than `codigo` (null: a new row) is marked as the entity in use.
bool outraEntidadePadrao(db::Transaction& tx, const db::Value& codigo);

// A logo file chosen by the operator.
enum class LogoAceito { Sim, Formato, Tamanho };
inline constexpr qint64 kLogoMaximo = 65000;
// The extension (.BMP, .JPG, .JPEG in any case) and then the size (at most 65000 bytes).
LogoAceito verificarLogo(const QString& caminho, qint64 tamanho);

// ------------------------------------------------------------ sectors

// Whether the open competence (PARAMS_SYSTEM.COMP_ABERTA) has pay rows of the sector.
bool setorNaFolhaAberta(db::Transaction& tx, std::int64_t setor);
// Whether the organ is reported to SIOPE (its SIOPE is 'S'); false for no organ.
bool orgaoSiope(db::Transaction& tx, const db::Value& orgao);
// Carries the sector's department to every bond of the sector whose
// department differs; one statement. Answers the bonds changed.
std::int64_t propagarDepartamento(db::Transaction& tx, std::int64_t setor, std::int64_t departamento);

} // namespace registers
