/*
 * Maintains travel allowance records: it describes the register to the base form, lists the
 * records filtered by employee name, and keeps day count and total in step with the dates, unit
 * value and half-day box while a record is edited. Field changes arrive through the data source at
 * campoMudou and ticks of the box at meiaMudou; both end in recalcularValor. The box is not bound
 * to a field, so mostrarMeia copies the record into it and only saving copies it back. Code that
 * sets the box itself raises m_mostrando around the change, or the handlers would take it for a
 * user's tick.
 */
#include "payroll/forms/TfrmDiarias.h"

#include "data/FiltroBase.h"
#include "data/MessageSink.h"
#include "data/TDm.h"
#include "payroll/Diarias.h"
#include "payroll/Emprestimos.h"
#include "payroll/forms/Campos.h"
#include "platform/dataset/Dataset.h"
#include "ui/DBGrid.h"
#include "ui/DataSource.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace payroll::forms {

using registers::ControlKind;
using registers::FieldDescription;

namespace {
namespace diarias_impl {

// The inner joins hide an allowance whose bond or employee is not found. D.* also brings CODIGO
// and MEIA_DIARIA, which the form reads although the grid has no column for them.
const QString kLista = QStringLiteral(
    "select Func.nome , D.* from DIARIAS D, VINCULOS_FUNCIONARIO VF, FUNCIONARIO FUNC WHERE FUNC.MATRICULA = "
    "VF.CD_FUNCIONA AND VF.MATRICULA = D.MATRICULA AND FUNC.NOME LIKE :LOCALIZAR ORDER BY FUNC.NOME");

registers::RegisterDescription descricaoDiarias()
{
    registers::RegisterDescription d;
    d.formClass = QStringLiteral("TfrmDiarias");
    d.caption = QStringLiteral("Diárias");
    d.codigoform = QStringLiteral("T2369020");
    registers::SourceDescription s;
    s.dataset = QStringLiteral("IBQDiarias");
    s.keys = {QStringLiteral("CODIGO")};
    s.formCheck = true;
    // Saving ends in ExibeDados, which runs the whole query again.
    s.rereadAfterInsert = false;
    // The query needs its LOCALIZAR parameter, so the constructor opens it through ExibeDados once
    // the search box exists.
    s.openOnStart = false;
    const char* cols[][2] = {{"MATRICULA", "Matrícula"}, {"NOME", "Nome"}, {"VALOR", "Valor"}, {"ATO", "Ato"},
                             {"MOTIVO", "Motivo"}, {"DESTINO", "Destino"}, {"INICIO", "Início"}, {"FIM", "Fim"},
                             {"DTA_PAG", "Dta. Pagamento"}, {"DTA_ATO", "Dta. Ato"}, {"QUANT_DIAS", "Qtd. Dias"},
                             {"VAL_UNITARIO", "Valor Unitário"}, {"OBSERVACAO", "Observação"}};
    // Field names are plain ASCII, but the titles have accents and must be read as UTF-8.
    for (const auto& c : cols)
        s.columns.push_back({QString::fromLatin1(c[0]), QString::fromUtf8(c[1])});
    d.sources = {s};

    FieldDescription mat =
        campoDe(QStringLiteral("MATRICULA"), QStringLiteral("Matrícula (Use F2 para pesquisar)*"), ControlKind::Code);
    mat.searchList = QStringLiteral("cdsFindVincFunc");
    mat.searchKey = QStringLiteral("MATRICULA");
    mat.nameSql = QStringLiteral("SELECT F.NOME FROM VINCULOS_FUNCIONARIO V JOIN FUNCIONARIO F ON F.MATRICULA = "
                                 "V.CD_FUNCIONA WHERE V.MATRICULA = :CODIGO");
    mat.maxLength = 8;
    auto campo = [](const char* f, const char* cap, ControlKind k) {
        return campoDe(QString::fromLatin1(f), QString::fromUtf8(cap), k);
    };
    // QUANT_DIAS and VALOR are read-only because the form computes them from the dates, the
    // half-day box and the unit value.
    d.fields = {mat,
                campo("MOTIVO", "Motivo*", ControlKind::Text),
                campo("ATO", "Ato*", ControlKind::Text),
                campo("DTA_ATO", "Dta. Ato*", ControlKind::Date),
                campo("DESTINO", "Destino*", ControlKind::Text),
                campo("INICIO", "Início*", ControlKind::Date),
                campo("FIM", "Fim*", ControlKind::Date),
                campo("QUANT_DIAS", "Qtd. Dias", ControlKind::ReadOnly),
                campo("VAL_UNITARIO", "Valor Unitário*", ControlKind::Money),
                campo("VALOR", "Valor Total*", ControlKind::ReadOnly),
                campo("DTA_PAG", "Dta. Pagamento*", ControlKind::Date),
                campo("OBSERVACAO", "Observação", ControlKind::Text)};
    d.focusOnNew = QStringLiteral("MATRICULA");
    d.width = 760;
    d.height = 620;
    return d;
}

// Keeps a null field apart from a zero amount, so the calculation can tell "not filled in" from 0.
std::optional<sys::Currency> moeda(const ds::Field& f)
{
    if (f.isNull())
        return std::nullopt;
    return f.asCurrency();
}

} // namespace diarias_impl
} // namespace

using namespace diarias_impl;

TfrmDiarias::TfrmDiarias(registers::forms::RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoDiarias(), std::move(env), parent)
{
    CBMeiaDiar = new QCheckBox(QStringLiteral("Meia Diária"), dataArea());
    CBMeiaDiar->setObjectName(QStringLiteral("CBMeiaDiar"));
    if (QWidget* dias = control(QStringLiteral("QUANT_DIAS")))
        if (auto* form = qobject_cast<QFormLayout*>(dias->parentWidget()->layout())) {
            // Puts the box right below the day count: if that field is in row 7, the box gets row
            // 8. A field missing from the layout gives -1, and the box goes to row 0.
            int row = -1;
            QFormLayout::ItemRole role;
            form->getWidgetPosition(dias, &row, &role);
            form->insertRow(row + 1, QString(), CBMeiaDiar);
        }
    connect(CBMeiaDiar, &QCheckBox::toggled, this, [this](bool on) { meiaMudou(on); });

    auto* busca = new QWidget(dataArea());
    auto* row = new QHBoxLayout(busca);
    row->setContentsMargins(0, 0, 0, 0);
    ELocalizar = new QLineEdit(busca);
    ELocalizar->setObjectName(QStringLiteral("ELocalizar"));
    ELocalizar->setProperty("tag", 1);   // works while browsing
    ELocalizar->setProperty("upperCase", QStringLiteral("false"));
    row->addWidget(new QLabel(QStringLiteral("Localizar"), busca));
    row->addWidget(ELocalizar, 1);
    auto* area = static_cast<QVBoxLayout*>(dataArea()->layout());
    // Goes in before the last item of the area: with three items the index is 2.
    area->insertWidget(area->count() - 1, busca);
    if (ui::DBGrid* g = grid(0)) {
        g->setProperty("tag", 1);
        connect(g, &QAbstractItemView::clicked, this, [this] { mostrarMeia(); });
    }
    // Each keystroke reloads the list and tries to return to the current record. It does nothing
    // during an edit, because the reload closes the dataset that holds the unsaved values.
    connect(ELocalizar, &QLineEdit::textChanged, this, [this] {
        ds::Dataset* d = dataset(0);
        if (d && d->isEditing())
            return;
        ExibeDados(d && d->isActive() && !d->isEmpty() ? d->fieldByName(QStringLiteral("CODIGO")).value() : db::Value());
    });
    BTNLocalizar->hide();
    connect(dsbase, &ui::DataSource::dataChanged, this, [this](ds::Field* f) { campoMudou(f); });
    ExibeDados();
}

// Reopens the list with the search text and, given a code, moves to that record. Typing "ana"
// searches for "%ana%"; an empty box gives "%%", which matches any name that is not null.
void TfrmDiarias::ExibeDados(const db::Value& codigo)
{
    run([&] {
        ds::Dataset* d = dataset(0);
        d->close();
        d->setSql(kLista);
        // The text is a value of the statement, never part of it.
        d->setParam(QStringLiteral("LOCALIZAR"), QStringLiteral("%") + ELocalizar->text() + QStringLiteral("%"));
        d->open();
        if (!codigo.isNull())
            d->locate(QStringLiteral("CODIGO"), codigo);
    });
    mostrarMeia();
}

// Only "S", with or without padding, ticks the box; null, another value or an empty list unticks
// it.
void TfrmDiarias::mostrarMeia()
{
    ds::Dataset* d = dataset(0);
    m_mostrando = true;
    CBMeiaDiar->setChecked(d && d->isActive() && !d->isEmpty()
                           && d->fieldByName(QStringLiteral("MEIA_DIARIA")).asString().trimmed() == QLatin1String("S"));
    m_mostrando = false;
}

// Without a result, VALOR is emptied only if the unit value is null; otherwise the old total
// stays. Writing VALOR does not loop back, since campoMudou ignores that field.
void TfrmDiarias::recalcularValor()
{
    ds::Dataset& d = *dataset(0);
    ds::Field& valor = d.fieldByName(QStringLiteral("VALOR"));
    const auto total = valorDaDiaria(moeda(d.fieldByName(QStringLiteral("VAL_UNITARIO"))),
                                     moeda(d.fieldByName(QStringLiteral("QUANT_DIAS"))));
    if (total)
        valor.setAsCurrency(*total);
    else if (d.fieldByName(QStringLiteral("VAL_UNITARIO")).isNull())
        valor.clear();
}

void TfrmDiarias::campoMudou(ds::Field* f)
{
    ds::Dataset* d = dataset(0);
    // No field means the record as a whole changed. During an edit the box is left alone, as it
    // may hold a tick not yet stored in MEIA_DIARIA.
    if (!f) {
        if (d && !d->isEditing())
            mostrarMeia();
        return;
    }
    if (!d || !d->isEditing() || m_mostrando)
        return;
    const QString nome = f->name();
    if (nome == QLatin1String("INICIO") || nome == QLatin1String("FIM")) {
        run([&] {
            // New dates start again from the count diasDaDiaria gives, so the half-day tick is
            // dropped first. The flag keeps meiaMudou from adjusting the old count on the way.
            m_mostrando = true;
            CBMeiaDiar->setChecked(false);
            m_mostrando = false;
            const auto dias = diasDaDiaria(d->fieldByName(QStringLiteral("INICIO")).asDate(),
                                           d->fieldByName(QStringLiteral("FIM")).asDate());
            ds::Field& q = d->fieldByName(QStringLiteral("QUANT_DIAS"));
            if (dias)
                q.setAsCurrency(*dias);
            else
                q.clear();
            // Must be called here, because the change to QUANT_DIAS is not one that campoMudou
            // acts on.
            recalcularValor();
        });
    } else if (nome == QLatin1String("VAL_UNITARIO")) {
        run([&] { recalcularValor(); });
    }
}

// Adjusts the count already in the field rather than working it out from the dates, so it must run
// once per real tick. A null count stays null.
void TfrmDiarias::meiaMudou(bool marcada)
{
    ds::Dataset* d = dataset(0);
    if (m_mostrando || !d || !d->isEditing())
        return;
    run([&] {
        ds::Field& q = d->fieldByName(QStringLiteral("QUANT_DIAS"));
        if (!q.isNull())
            q.setAsCurrency(meiaDiaria(q.asCurrency(), marcada));
        recalcularValor();
    });
}

void TfrmDiarias::BTNnovoClick()
{
    run([this] {
        if (!newRecord())
            return;
        // campoMudou does not refresh the box during an edit, so a tick left from the previous
        // record has to be removed here.
        m_mostrando = true;
        CBMeiaDiar->setChecked(false);
        m_mostrando = false;
        focusField(QStringLiteral("MATRICULA"));
    });
}

void TfrmDiarias::BTNeditarClick()
{
    TfrmCadastro::BTNeditarClick();
    // The dataset may be in edit by now, and the guard in mostrarMeia keeps this refresh from
    // changing the day count.
    mostrarMeia();
}

void TfrmDiarias::BTNCancelarClick()
{
    TfrmCadastro::BTNCancelarClick();
    // Drops a tick that was never saved and shows the stored state again.
    mostrarMeia();
}

void TfrmDiarias::BTNExcluirClick()
{
    TfrmCadastro::BTNExcluirClick();
    // The current record may now be another one, or none.
    mostrarMeia();
}

// Each failed check returns before saveRecord, so the typed values stay in the open edit for
// correction.
void TfrmDiarias::BTNSalvarClick()
{
    run([this] {
        ds::Dataset& d = *dataset(0);
        if (!d.isEditing())
            return;
        // The checks below read the dataset's fields, so text still in a control has to reach them
        // first.
        activeDataSource()->updateRecord();
        const QString msg = validarDatasDiaria(d.fieldByName(QStringLiteral("DTA_ATO")).asDate(),
                                               d.fieldByName(QStringLiteral("INICIO")).asDate(),
                                               d.fieldByName(QStringLiteral("FIM")).asDate());
        if (!msg.isEmpty()) {
            messages().show(data::kAppTitle, msg);
            return;
        }
        const QString digitada = d.fieldByName(QStringLiteral("MATRICULA")).asString().trimmed();
        // An empty number skips the lookup and goes on to saveRecord.
        if (!digitada.isEmpty()) {
            const auto vinculo = vinculoDaMatricula(dm().VADIravid, digitada);
            if (!vinculo) {
                messages().show(data::kAttentionTitle, kMsgDiariaSemVinculo.arg(data::matriculaSete(digitada)),
                                data::MessageSink::Icon::Warning);
                focusField(QStringLiteral("MATRICULA"));
                return;
            }
            // Stores the number as the bond has it, which may be written differently from what was
            // typed.
            d.fieldByName(QStringLiteral("MATRICULA")).setAsString(vinculo->matricula);
        }
        if (d.fieldByName(QStringLiteral("VAL_UNITARIO")).isNull())
            d.fieldByName(QStringLiteral("VALOR")).clear();
        // The only place where the box reaches the record, so it must come before saveRecord.
        d.fieldByName(QStringLiteral("MEIA_DIARIA")).setAsString(CBMeiaDiar->isChecked() ? QStringLiteral("S")
                                                                                         : QStringLiteral("N"));
        if (!saveRecord())
            return;
        // The current search still applies: a saved record whose employee name does not match it
        // will not be in the list.
        ExibeDados(d.fieldByName(QStringLiteral("CODIGO")).value());
        BTNnovo->setFocus();
    });
}

} // namespace payroll::forms
