#include "registers/forms/TfProventos.h"

#include "ui/FuncaoGeralTela.h"

#include "data/TDm.h"
#include "platform/dataset/Dataset.h"
#include "registers/Proventos.h"
#include "ui/CodeLists.h"
#include "ui/DataSource.h"
#include "ui/TFArvore.h"
#include "ui/ValidarFormulario.h"

#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

namespace registers::forms {

namespace {
namespace proventos_form_impl {

QString tipoBaseOutraDe(TDm& dm)
{
    try {
        return db::scalar(dm.VADIravid, QStringLiteral("SELECT FIRST 1 TIPOBASE_OUTRA FROM PARAMS_SYSTEM")).toString();
    } catch (...) {
        return {};
    }
}

const char* const kCaixasMantidas[] = {"ATIVO", "INF_TCM", "BASE_SALMIN", "CONSIGNACAO", "AC_SUPCHORARIA", "AC_TRIENIO",
                                       "TETO_MUNICIPAL"};
const char* const kCaixasSN[] = {"IR", "INSS", "H_EXTRA", "ACUM_LIQUIDO", "ACUM_FAMILIA", "ACUM_3FERIAS", "ACUM_13SALARIO",
                                 "AC_FERIAS", "AC_ADNOTURNO", "AC_ANUENIO", "FALTAS", "BASE_SALMIN", "AC_QUIQUENIO",
                                 "AC_PMSS", "AC_SUPCHORARIA", "AC_MARGEM_CONS", "CONSIGNACAO", "AC_TRIENIO", "AC_DUENIO",
                                 "MEDIA13", "ATIVO", "INF_TCM", "PENSAO_ALIMENTICIA", "USAR_FATOR_PERC"};

} // namespace proventos_form_impl
} // namespace

using namespace proventos_form_impl;

QWidget* TfProventos::controleDoCampo(const ds::Dataset& d, const QString& campo) const
{
    if (&d == dataset(0) && campo.compare(QLatin1String("CPROV"), Qt::CaseInsensitive) == 0)
        return CBECProv;
    return TfrmCadastro::controleDoCampo(d, campo);
}

TfProventos::TfProventos(RegisterEnv env, QWidget* parent)
    : TfrmCadastro(descricaoProventos(env.uf, tipoBaseOutraDe(*env.dm)), env, parent)
{
    m_pa = uf() == QLatin1String("PA");
    m_rn = uf() == QLatin1String("RN");

    // The category: written by the picker, shown from the stored code.
    CBECProv = new QLineEdit(this);
    CBECProv->setObjectName(QStringLiteral("CBECProv"));
    CBECProv->setProperty("upperCase", QStringLiteral("false"));
    CBECProv->setReadOnly(true);
    auto* escolher = new QPushButton(QStringLiteral("..."), this);
    escolher->setObjectName(QStringLiteral("BTNCategoria"));
    escolher->setMaximumWidth(32);
    auto* holder = new QWidget(this);
    auto* row = new QHBoxLayout(holder);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(CBECProv, 1);
    row->addWidget(escolher);
    if (QWidget* nome = control(QStringLiteral("NOME"))) {
        if (auto* form = qobject_cast<QFormLayout*>(nome->parentWidget()->layout())) {
            int r = -1;
            QFormLayout::ItemRole role;
            form->getWidgetPosition(nome, &r, &role);
            holder->setParent(nome->parentWidget());
            form->insertRow(r + 1, QStringLiteral("Categoria do Evento"), holder);
        }
    }
    connect(escolher, &QPushButton::clicked, this, [this] { escolherCategoria(); });
    ui::aoPressionarF2(CBECProv, [this] { escolherCategoria(); });
    connect(CBECProv, &QLineEdit::textChanged, this, [this] { updateTipoBase(); });

    if (uf() == QLatin1String("CE")) {
        BTNItensRemuneratorios = new QPushButton(QStringLiteral("Itens Remuneratórios"), Panel4);
        BTNItensRemuneratorios->setObjectName(QStringLiteral("BTNItensRemuneratorios"));
        Panel4->layout()->addWidget(BTNItensRemuneratorios);
        connect(BTNItensRemuneratorios, &QPushButton::clicked, this, [this] {
            if (this->env().openForm)
                this->env().openForm(QStringLiteral("TFrmIR_TCM_CE"), QStringLiteral("T2369007"));
        });
    }

    connect(dataSource(0), &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
        if (!f)
            exibeDados();
        else if (f->name() == QLatin1String("OPERACAO") || f->name() == QLatin1String("TIPOBASE")
                 || f->name() == QLatin1String("USAR_FATOR_PERC"))
            updateTipoBase();
    });
    connect(dataSource(0), &ui::DataSource::stateChanged, this, [this] { updateTipoBase(); });
    // The value means an amount or a percentage: the format comes first.
    if (QWidget* valor = control(QStringLiteral("VALOR"))) {
        valor->installEventFilter(this);
    }
    // Pará: one bonus type or the other, and neither with the base remuneration.
    if (m_pa) {
        connect(dataSource(2), &ui::DataSource::dataChanged, this, [this](ds::Field* f) {
            ds::Dataset* pa = dataset(2);
            if (!f || !pa->isEditing() || m_limpandoPA)
                return;
            m_limpandoPA = true;
            const QString nome = f->name();
            if (nome == QLatin1String("CD_GRATFUNCSAGRESPA") && !f->isNull())
                pa->fieldByName(QStringLiteral("CD_OUTGRATSAGRESPA")).clear();
            else if (nome == QLatin1String("CD_OUTGRATSAGRESPA") && !f->isNull())
                pa->fieldByName(QStringLiteral("CD_GRATFUNCSAGRESPA")).clear();
            else if (nome == QLatin1String("REM_BASE") && f->asString().trimmed() == QLatin1String("S")) {
                pa->fieldByName(QStringLiteral("CD_GRATFUNCSAGRESPA")).clear();
                pa->fieldByName(QStringLiteral("CD_OUTGRATSAGRESPA")).clear();
            }
            m_limpandoPA = false;
        });
    }
    connect(dataset(0), &ds::Dataset::currentRowChanged, this, [this] {
        if (!dataset(0)->isEditing())
            run([this] { loadCourtRows(); });
    });
    exibeDados();
    run([this] { loadCourtRows(); });
}

bool TfProventos::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusIn && watched == control(QStringLiteral("VALOR"))) {
        ds::Dataset* e = dataset(0);
        if (e->isEditing() && e->fieldByName(QStringLiteral("OPERACAO")).asString().trimmed().isEmpty()) {
            QMetaObject::invokeMethod(this, [this] {
                messages().show(data::kAppTitle, QStringLiteral("Informe o formato da operação."));
                focusField(QStringLiteral("OPERACAO"));
            }, Qt::QueuedConnection);
        }
    }
    return TfrmCadastro::eventFilter(watched, event);
}

bool TfProventos::onBasePage() const
{
    return IndiceDataSource == 1;
}

void TfProventos::exibeDados()
{
    ds::Dataset* d = dataset(0);
    const bool has = d && d->isActive() && !d->isEmpty();
    CBECProv->setText(has ? textoCategoria(d->fieldByName(QStringLiteral("CPROV")).asString()) : QString());
    updateTipoBase();
}

void TfProventos::updateTipoBase()
{
    ds::Dataset* d = dataset(0);
    const bool has = d && d->isActive() && !d->isEmpty();
    const QString operacao = has ? d->fieldByName(QStringLiteral("OPERACAO")).asString() : QString();
    const bool habilitado = tipoBaseHabilitado(CBECProv ? CBECProv->text().left(2) : QString(), operacao);
    if (QWidget* combo = control(QStringLiteral("TIPOBASE"))) {
        if (!habilitado && d && d->isEditing() && !d->fieldByName(QStringLiteral("TIPOBASE")).isNull())
            d->fieldByName(QStringLiteral("TIPOBASE")).clear();
        combo->setEnabled(habilitado && d && d->isEditing());
    }
    const QString tipoBase = has ? d->fieldByName(QStringLiteral("TIPOBASE")).asString().trimmed() : QString();
    if (pages())
        pages()->setTabVisible(pageIndex(kPaginaEventoBase), tipoBase == QLatin1String("02"));
    setFieldVisible(QStringLiteral("VLR_BASEFIXA"), tipoBase == QLatin1String("11"));
    setFieldVisible(QStringLiteral("FATOR_PERC"),
                    has && d->fieldByName(QStringLiteral("USAR_FATOR_PERC")).asString().trimmed() == QLatin1String("S"));
}

void TfProventos::escolherCategoria()
{
    if (!dataset(0)->isEditing())
        return;
    ui::ReceptorPorNome receptor(this);
    ui::TFArvore::Contexto c;
    c.varvore = ui::codelists::kCategoriaEvento;
    c.nomeform = description().nomeform;
    c.receptor = &receptor;
    c.dm = &dm();
    c.env = env().sqlEnv;
    ui::TFArvore::mostrar(c, this);
}

void TfProventos::loadCourtRows()
{
    ds::Dataset* e = dataset(0);
    const db::Value codigo = e->isActive() && !e->isEmpty() ? e->fieldByName(QStringLiteral("CODIGO")).value() : db::Value();
    if (m_pa) {
        ds::Dataset* pa = dataset(2);
        pa->setSql(QStringLiteral("select * from PROVENTOS_SAGRESPA where CD_PROVENTO = :CD_PROVENTO order by CODIGO desc"));
        pa->setParam(QStringLiteral("CD_PROVENTO"), codigo);
        pa->open();
    }
    if (m_rn) {
        ds::Dataset* rn = dataset(3);
        rn->setSql(QStringLiteral("select * from EVENTOS_SIAI_RN where CD_PROVENTOS = :CD_PROVENTOS order by CODIGO desc"));
        rn->setParam(QStringLiteral("CD_PROVENTOS"), codigo);
        rn->open();
    }
}

void TfProventos::loadPairs(std::optional<std::int64_t> locate)
{
    ds::Dataset* pares = dataset(1);
    pares->setSql(QStringLiteral("SELECT B.*, P.NOME FROM BASE_DE_CALCULO B LEFT JOIN PROVENTOS P ON P.CODIGO = B.CD_PROV2 "
                                 "WHERE B.CD_PROV1 = :CD_PROV1 ORDER BY B.CODIGO"));
    pares->setParam(QStringLiteral("CD_PROV1"), dataset(0)->fieldByName(QStringLiteral("CODIGO")).value());
    pares->open();
    if (!locate || !pares->locate(QStringLiteral("CODIGO"), db::Value(*locate)))
        pares->last();
    refreshNames(1);
}

void TfProventos::pageChanged(int index)
{
    if (index == pageIndex(kPaginaEventoBase))
        run([this] { loadPairs(std::nullopt); });
}

void TfProventos::mostrarEvento(const db::Value& codigo)
{
    ds::Dataset* e = dataset(0);
    e->setSql(QStringLiteral("SELECT * FROM PROVENTOS WHERE CODIGO = :CODIGO"));
    e->setParam(QStringLiteral("CODIGO"), codigo);
    e->open();
    exibeDados();
    loadCourtRows();
}

void TfProventos::BTNnovoClick()
{
    run([this] {
        ds::Dataset* e = dataset(0);
        if (onBasePage()) {
            if (e->fieldByName(QStringLiteral("TIPOBASE")).asString().trimmed() != QLatin1String("02"))
                return;
            if (!newRecord())
                return;
            dataset(1)->fieldByName(QStringLiteral("CD_PROV1")).setValue(e->fieldByName(QStringLiteral("CODIGO")).value());
            focusField(QStringLiteral("CD_PROV2"), 1);
            return;
        }
        // What the screen showed in the boxes that New keeps.
        QHash<QString, db::Value> mantidos;
        if (e->isActive() && !e->isEmpty())
            for (const char* c : kCaixasMantidas)
                mantidos.insert(QString::fromLatin1(c), e->fieldByName(QString::fromLatin1(c)).value());
        choosePage(kPaginaEventoBasicos);
        if (!newRecord())
            return;
        for (auto it = mantidos.cbegin(); it != mantidos.cend(); ++it)
            e->fieldByName(it.key()).setValue(it.value());
        e->fieldByName(QStringLiteral("USAR_FATOR_PERC")).setAsString(QStringLiteral("N"));
        e->fieldByName(QStringLiteral("PENSAO_ALIMENTICIA")).setAsString(QStringLiteral("N"));
        // Most events are paid or deducted: a new one counts in the net pay unless the operator says otherwise.
        e->fieldByName(QStringLiteral("ACUM_LIQUIDO")).setAsString(QStringLiteral("S"));
        CBECProv->clear();
        if (m_pa)
            dataset(2)->append();
        if (m_rn)
            dataset(3)->append();
        focusField(QStringLiteral("NOME"));
    });
}

void TfProventos::BTNeditarClick()
{
    run([this] {
        ds::Dataset* e = dataset(0);
        if (onBasePage()) {
            if (e->fieldByName(QStringLiteral("TIPOBASE")).asString().trimmed() == QLatin1String("02"))
                editCurrent();
            return;
        }
        choosePage(kPaginaEventoBasicos);
        if (!editCurrent())
            return;
        for (int s : {2, 3}) {
            if ((s == 2 && !m_pa) || (s == 3 && !m_rn))
                continue;
            ds::Dataset* court = dataset(s);
            if (court->isEmpty())
                court->append();
            else
                court->edit();
        }
        updateTipoBase();
    });
}

bool TfProventos::salvarEvento()
{
    ds::Dataset* e = dataset(0);
    if (!e->isEditing())
        return false;
    dataSource(0)->updateRecord();
    const bool novo = e->state() == ds::DatasetState::Insert;
    auto campo = [e](const char* nome) -> ds::Field& { return e->fieldByName(QString::fromLatin1(nome)); };
    auto texto = [&](const char* nome) { return campo(nome).asString().trimmed(); };
    auto avisa = [this](const QString& m) { messages().show(data::kAppTitle, m, data::MessageSink::Icon::Warning); };

    // 1. An event in use in the payroll stays active.
    if (texto("ATIVO") != QLatin1String("S") && !novo
        && eventoTemLancamentos(dm().VADIravid, campo("CODIGO").value())) {
        avisa(kMsgEventoAtivoNaFolha);
        return false;
    }
    // 2. The choices that must be made.
    const std::pair<const char*, const char*> escolhas[] = {
        {"OPERACAO", "Preencha o formato da operação"},
        {"TIPO", "Preencha o tipo de evento"},
        {"FIXO", "Preencha o campo \"FIXO ?\" "},
        {"VALOR_FIXO", "Preencha o campo \"VALOR FIXO ?\" "},
        {"PERMITE_REPETICAO", "Preencha o campo \"PERMITE REPETIÇÃO ?\""},
        {"TETO_MUNICIPAL", "Preencha o campo \"Teto Remuneratório ?\" "}};
    for (const auto& [coluna, mensagem] : escolhas)
        if (texto(coluna).isEmpty()) {
            avisa(QString::fromUtf8(mensagem));
            return false;
        }
    // 3. The screen into the record.
    if (!campo("ORDEM").isNull() && !texto("ORDEM").isEmpty())
        campo("ORDEM").setAsString(ordemGravada(texto("ORDEM")));
    for (const char* c : kCaixasSN)
        if (texto(c) != QLatin1String("S"))
            campo(c).setAsString(QStringLiteral("N"));
    campo("AC_ISS").setAsString(QStringLiteral("N"));
    const QString cprov = CBECProv->text().left(2);
    if (cprov.isEmpty())
        campo("CPROV").clear();
    else
        campo("CPROV").setAsString(cprov);
    if (!tipoBaseHabilitado(cprov, texto("OPERACAO")))
        campo("TIPOBASE").clear();
    // 4. A base salary is a fixed event.
    if (cprov == QLatin1String("SB") && texto("FIXO") == QLatin1String("N")) {
        avisa(kMsgSalarioBaseFixo);
        return false;
    }
    // 5. The required fields.
    if (!validarFormulario(*e, {QStringLiteral("CODIGO")}))
        return false;
    // 6. The event rules.
    RegistroEvento registro;
    for (int i = 0; i < e->fieldCount(); ++i)
        registro.insert(e->field(i).name(), e->field(i).value().toString());
    const auto resultado = ValidarEvento(registro, [this](const QString& pergunta) {
        return question().askYesNo(data::kAppTitle, pergunta);
    });
    for (const QString& m : resultado.mensagens)
        messages().show(data::kAttentionTitle, m, data::MessageSink::Icon::Warning);
    if (!resultado.aceito)
        return false;
    const bool credito = texto("TIPO") == QLatin1String("+");
    // 7. Pará's row.
    ds::Dataset* pa = m_pa ? dataset(2) : nullptr;
    if (pa && pa->isEditing()) {
        dataSource(2)->updateRecord();
        ds::Field& grat = pa->fieldByName(QStringLiteral("CD_GRATFUNCSAGRESPA"));
        ds::Field& outra = pa->fieldByName(QStringLiteral("CD_OUTGRATSAGRESPA"));
        const QString m = validarSagresPA(credito, grat.asString(), outra.asString(),
                                          pa->fieldByName(QStringLiteral("REM_BASE")).asString().trimmed() == QLatin1String("S"));
        if (!m.isEmpty()) {
            avisa(m);
            return false;
        }
        for (ds::Field* t : {&grat, &outra})
            if (t->asString().trimmed() == QLatin1String("0"))
                t->clear();
    }
    // 8. Rio Grande do Norte's row.
    ds::Dataset* rn = m_rn ? dataset(3) : nullptr;
    if (rn && rn->isEditing()) {
        dataSource(3)->updateRecord();
        const db::Value tipo = rn->fieldByName(QStringLiteral("CD_TP_EVE_SIAI")).value();
        const QString natureza = tipo.isNull() ? QString()
                                               : db::scalar(dm().VADIravid,
                                                            QStringLiteral("SELECT NATUREZA FROM TIPO_EVENTO_SIAI_RN WHERE CODIGO = :C"),
                                                            {{QStringLiteral("C"), tipo}})
                                                     .toString();
        const QString m = validarSiaiRN(credito, texto("NOME"), natureza, !tipo.isNull());
        if (!m.isEmpty()) {
            avisa(m);
            return false;
        }
    }
    // 9. Post, commit; the court rows with the event's code; the event shown again by its key.
    e->post();
    const db::Value codigo = campo("CODIGO").value();
    dm().commitRetaining();
    if (pa && pa->isEditing()) {
        pa->fieldByName(QStringLiteral("CD_PROVENTO")).setValue(codigo);
        pa->post();
    }
    if (rn && rn->isEditing()) {
        rn->fieldByName(QStringLiteral("CD_PROVENTOS")).setValue(codigo);
        rn->post();
    }
    dm().commitRetaining();
    if (novo)
        mostrarEvento(codigo);
    else
        exibeDados();
    BTNnovo->setFocus();
    return true;
}

bool TfProventos::salvarBase()
{
    ds::Dataset* par = dataset(1);
    if (!par->isEditing())
        return false;
    dataSource(1)->updateRecord();
    if (!validarFormulario(*par, {QStringLiteral("CODIGO")}))
        return false;
    const QString m = ValidaBase(lerEvento(dm().VADIravid, par->fieldByName(QStringLiteral("CD_PROV1")).value()),
                                 lerEvento(dm().VADIravid, par->fieldByName(QStringLiteral("CD_PROV2")).value()));
    if (!m.isEmpty()) {
        messages().show(data::kAppTitle, m);
        return false;
    }
    par->post();
    dm().commitRetaining();
    loadPairs(par->fieldByName(QStringLiteral("CODIGO")).value().toInt());
    BTNnovo->setFocus();
    return true;
}

void TfProventos::BTNSalvarClick()
{
    run([this] {
        if (onBasePage())
            salvarBase();
        else
            salvarEvento();
    });
}

void TfProventos::BTNCancelarClick()
{
    run([this] {
        if (!onBasePage()) {
            for (int s : {2, 3})
                if (ds::Dataset* c = dataset(s); c && c->isEditing())
                    c->cancel();
        }
        cancelRecord();
        if (!onBasePage()) {
            exibeDados();
            loadCourtRows();
        }
    });
}

void TfProventos::BTNExcluirClick()
{
    run([this] {
        if (!context().gate->checarpermissoes(context().codigoform, description().rightDelete))
            return;
        if (onBasePage()) {
            ds::Dataset* par = dataset(1);
            if (!par->isActive() || par->isEmpty())
                return;
            par->remove();
            dm().commitRetaining();
            loadPairs(std::nullopt);
            return;
        }
        ds::Dataset* e = dataset(0);
        if (!e->isActive() || e->isEmpty())
            return;
        if (!question().askYesNo(description().deleteTitle, description().deleteQuestion))
            return;
        if (m_rn && !dataset(3)->isEmpty())
            dataset(3)->remove();
        if (m_pa && !dataset(2)->isEmpty())
            dataset(2)->remove();
        e->remove();
        dm().commitRetaining();
        e->setSql(QStringLiteral("select * from proventos"));
        e->open();
        e->first();
        exibeDados();
        loadCourtRows();
    });
}

void TfProventos::BTNLocalizarClick()
{
    if (dataset(0)->isEditing() || dataset(1)->isEditing())
        return;
    run([this] {
        const auto chosen = runSearch(description().searchList, description().searchKey);
        if (chosen && !chosen->isNull()) {
            choosePage(kPaginaEventoBasicos);
            mostrarEvento(*chosen);
        }
    });
}

} // namespace registers::forms
