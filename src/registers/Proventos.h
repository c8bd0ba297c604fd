#pragma once
// Pay events: the category and base-type vocabularies, and the rules an event
// and its registered bases must keep before they are saved.

#include "platform/db/Db.h"
#include "registers/RegisterDescription.h"

#include <QHash>

#include <functional>

namespace registers {

struct CategoriaEvento
{
    const char* codigo;
    const char* exibida;        // as the register shows a stored category
    const char* oferecida;      // as the picker offers it (nullptr: not offered)
};
const std::vector<CategoriaEvento>& categoriasEvento();
// The text the register shows for a stored category: the text the picker
// offers for it (what the operator chose), the register's own caption for the
// categories the picker does not offer, or the stored code itself when the
// table does not know it (so that a later save stores the same code back).
QString textoCategoria(const QString& cprov);

// The items of the base-type list; item "04" reads per the configuration's TIPOBASE_OUTRA.
QStringList itensTipoBase(const QString& tipoBaseOutra);
// ORDEM as stored: left-padded with '0' to three characters ("7" -> "007"; longer stays).
QString ordemGravada(const QString& ordem);
// Whether a base type can be chosen: a percentage event of category PD, AI, AS or HP.
bool tipoBaseHabilitado(const QString& cprov, const QString& operacao);

// The event's columns by name, as the save writes them (flags 'S'/'N').
using RegistroEvento = QHash<QString, QString>;

struct ResultadoValidacao
{
    bool aceito = true;
    QStringList mensagens;      // in the order they are shown ("Atenção" warnings)
};

// The event rules, in their order: checks 1 to 9 stop at the first failure;
// then the category's own rules (SB's net-pay rule refuses but lets the
// general rules run; PD without net pay asks `perguntar`, whose No refuses);
// then both general rules; last, a personalised factor that would divide by
// zero is refused.
ResultadoValidacao ValidarEvento(const RegistroEvento& e, const std::function<bool(const QString&)>& perguntar);

// The registered base of a percentage PD event (`percentual`, CD_PROV1) on
// another event (`base`, CD_PROV2): the refusal message, or empty.
QString ValidaBase(const RegistroEvento& percentual, const RegistroEvento& base);

// Reads an event's columns (empty when there is none).
RegistroEvento lerEvento(db::Transaction& tx, const db::Value& codigo);
// Whether the event has pay rows in any competence.
bool eventoTemLancamentos(db::Transaction& tx, const db::Value& codigo);

// Messages of the save.
inline const QString kMsgEventoAtivoNaFolha =
    QStringLiteral("Impossível concluir esta ação, pois o evento encontra-se ativo na Folha!");
inline const QString kMsgSalarioBaseFixo = QStringLiteral("O evento com a categoria salário base deve ser fixo.");
inline const QString kMsgFatorZero =
    QStringLiteral("O fator personalizado deve ser maior que zero quando \"Utilizar fator personalizado ?\" estiver marcado.");

// The PA rules of the event's SAGRES-PA row (types of value 0 count as none).
QString validarSagresPA(bool credito, const QString& gratificacao, const QString& outraRemuneracao, bool remBase);
// The RN rule: the SIAI type's nature must match the event's sign.
QString validarSiaiRN(bool credito, const QString& nome, const QString& natureza, bool temTipo);

RegisterDescription descricaoProventos(const QString& uf, const QString& tipoBaseOutra);
// "Associar Eventos ao Usuário": the events each operator may insert into a
// payroll. No menu entry opens it; it is registered by name only.
RegisterDescription descricaoEventoUsuario();

inline const QString kPaginaEventoBasicos = QStringLiteral("Dados Básicos");
inline const QString kPaginaEventoRN = QStringLiteral("Eventos RN");
inline const QString kPaginaEventoBase = QStringLiteral("Base de Cálculo");

} // namespace registers
