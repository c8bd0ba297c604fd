#include "payroll/forms/TFrmFiltroMovFunc.h"

#include "data/FiltroBase.h"
#include "data/FuncaoGeralLookups.h"
#include "data/TDm.h"
#include "payroll/forms/FiltrosMovimento.h"
#include "ui/TeclaEnter.h"
#include "payroll/forms/TFrmMovFunc.h"
#include "ui/CampoData.h"
#include "ui/IPermissionGate.h"
#include "ui/MessageBoxes.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace payroll::forms {

namespace {

const char* const kPermissao = "T236730";

} // namespace

TFrmFiltroMovFunc::TFrmFiltroMovFunc(registers::forms::RegisterEnv env, QWidget* parent)
    : QDialog(parent), m_env(std::move(env))
{
    setObjectName(QStringLiteral("FrmFiltroMovFunc"));
    setWindowTitle(QStringLiteral("Selecione os Critérios do Movimento"));
    auto* raiz = new QVBoxLayout(this);
    auto* topo = new QHBoxLayout;
    topo->addWidget(new QLabel(QStringLiteral("Selecione o Movimento"), this));
    CBBMov = new QComboBox(this);
    CBBMov->setObjectName(QStringLiteral("CBBMov"));
    CBBMov->addItems({QStringLiteral("01 - Cargo"), QStringLiteral("02 - Lotação"), QStringLiteral("03 - Fonte"),
                      QStringLiteral("04 - Unidade Orçamentária"), QStringLiteral("05- Departamento"),
                      QStringLiteral("06 - Setor"), QStringLiteral("07 - Função"), QStringLiteral("08 - Nível Salarial"),
                      QStringLiteral("09 - Órgão"), QStringLiteral("10 - Horários de Trabalho")});
    CBBMov2 = new QComboBox(this);
    CBBMov2->setObjectName(QStringLiteral("CBBMov2"));
    CBBMov2->addItems({QStringLiteral("01 - Cargo"), QStringLiteral("02 - Setor")});
    for (QComboBox* c : {CBBMov, CBBMov2}) {
        c->setCurrentIndex(-1);
        topo->addWidget(c, 1);
    }
    raiz->addLayout(topo);

    auto* grupo = new QGroupBox(QStringLiteral(" Filtros (Nos campos abaixo use F2 para pesquisar) "), this);
    auto* g = new QGridLayout(grupo);
    int linha = 0;
    const auto campo = [&](const char* titulo, const char* nomeEdit, QLineEdit** edit, QLabel** nome,
                           const char* nomeNumero = nullptr, QLineEdit** numero = nullptr) {
        g->addWidget(new QLabel(QString::fromUtf8(titulo), grupo), linha, 0);
        *edit = new QLineEdit(grupo);
        (*edit)->setObjectName(QString::fromLatin1(nomeEdit));
        auto* caixa = new QHBoxLayout;
        caixa->addWidget(*edit);
        if (numero) {
            *numero = new QLineEdit(grupo);
            (*numero)->setObjectName(QString::fromLatin1(nomeNumero));
            caixa->addWidget(*numero);
        }
        g->addLayout(caixa, linha, 1);
        *nome = new QLabel(grupo);
        (*nome)->setObjectName(QStringLiteral("L") + QString::fromLatin1(nomeEdit));
        g->addWidget(*nome, linha, 2);
        ++linha;
    };
    campo("Funcionário", "EFunc", &EFunc, &LFunc);
    campo("Órgão", "EOrg", &EOrg, &LOrg, "ENUM_ORGAO", &ENUM_ORGAO);
    campo("Setor", "ESetor", &ESetor, &LSetor, "ENUM_SETOR", &ENUM_SETOR);
    campo("Lotação", "EdtLotacao", &EdtLotacao, &LLotacao);
    campo("Depto.", "EDepto", &EDepto, &LDepto);
    campo("Cargo", "EdtCargo", &EdtCargo, &LCargo);
    campo("Fonte", "EFonte", &EFonte, &LFonte);
    g->setColumnStretch(2, 1);
    raiz->addWidget(grupo);

    auto* gVinc = new QGroupBox(QStringLiteral("Selecione os Vínculos "), this);
    auto* lVinc = new QVBoxLayout(gVinc);
    ComboBox1 = new QComboBox(gVinc);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    CLBVinculo = new QListWidget(gVinc);
    CLBVinculo->setObjectName(QStringLiteral("CLBVinculo"));
    lVinc->addWidget(ComboBox1);
    lVinc->addWidget(CLBVinculo);
    raiz->addWidget(gVinc);

    auto* gAdm = new QGroupBox(QStringLiteral(" Período de Admissão :"), this);
    auto* lAdm = new QHBoxLayout(gAdm);
    DEINIADM = new ui::CampoData(gAdm);
    DEINIADM->setObjectName(QStringLiteral("DEINIADM"));
    DEFIMADM = new ui::CampoData(gAdm);
    DEFIMADM->setObjectName(QStringLiteral("DEFIMADM"));
    lAdm->addWidget(new QLabel(QStringLiteral("De"), gAdm));
    lAdm->addWidget(DEINIADM);
    lAdm->addWidget(new QLabel(QStringLiteral("a"), gAdm));
    lAdm->addWidget(DEFIMADM);
    lAdm->addStretch(1);
    raiz->addWidget(gAdm);

    auto* botoes = new QHBoxLayout;
    BtnOK = new QPushButton(QStringLiteral("&OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    botoes->addStretch(1);
    botoes->addWidget(BtnOK);
    raiz->addLayout(botoes);
    connect(BtnOK, &QPushButton::clicked, this, &TFrmFiltroMovFunc::BTNOK1Click);
    connect(EFunc, &QLineEdit::editingFinished, this, [this] { EFunc->setText(data::matriculaSete(EFunc->text())); });

    ui::runGuarded(
        [&] {
            if (m_env.context.nomeform)
                *m_env.context.nomeform = QStringLiteral("FILTROMOVFUNC");
            db::Transaction& tx = m_env.dm->VADIravid;
            const db::Value rel = db::scalar(tx, QStringLiteral("SELECT FIRST 1 REL_ORG_UO_FON_SET FROM PARAMS_SYSTEM"));
            m_numerado = !rel.isNull() && rel.toInt() != 0;
            CBBMov2->setVisible(m_numerado);
            ENUM_ORGAO->setVisible(m_numerado);
            ENUM_SETOR->setVisible(m_numerado);
            CBBMov->setVisible(!m_numerado);
            EOrg->setVisible(!m_numerado);
            ESetor->setVisible(!m_numerado);

            const FuncaoGeral::DbCtx ctx = FuncaoGeral::ContextoDe(*m_env.dm, m_env.aux, m_env.sqlEnv);
            m_campos = new CamposCodigo(this, pesquisaDoAmbiente(m_env, this), m_env.context.errorHandler);
            using Nome = std::function<QString(const QString&)>;
            const auto nome = [ctx](QString (*f)(const FuncaoGeral::DbCtx&, const QString&)) -> Nome {
                return [ctx, f](const QString& c) { return f(ctx, c); };
            };
            m_campos->adicionar(EFunc, LFunc, QStringLiteral("cdsFindVincFunc"), QStringLiteral("MATRICULA"),
                                [ctx](const QString& c) { return FuncaoGeral::MostrarVincFunc(ctx, data::matriculaSete(c)); });
            m_campos->adicionar(EOrg, LOrg, QStringLiteral("cdsFindOrgao"), QStringLiteral("CODIGO"),
                                [ctx](const QString& c) { return FuncaoGeral::MostrarOrgao(ctx, c); });
            m_campos->adicionar(ESetor, LSetor, QStringLiteral("cdsFindSetor"), QStringLiteral("CODIGO"),
                                nome(&FuncaoGeral::MostrarSetor));
            m_campos->adicionar(EdtLotacao, LLotacao, QStringLiteral("cdsFindLotacao"), QStringLiteral("CODIGO"),
                                nome(&FuncaoGeral::MostrarLotacao));
            m_campos->adicionar(EDepto, LDepto, QStringLiteral("cdsFindDepto"), QStringLiteral("CODIGO"),
                                nome(&FuncaoGeral::Mostrardepto));
            m_campos->adicionar(EdtCargo, LCargo, QStringLiteral("cdsFindCargo"), QStringLiteral("CODIGO"),
                                nome(&FuncaoGeral::MostrarCargo));
            m_campos->adicionar(EFonte, LFonte, QStringLiteral("cdsFindFonte"), QStringLiteral("CODIGO"),
                                nomePorSql(ctx, "SELECT NOME FROM FONTE WHERE CODIGO = :C"));
            m_campos->adicionar(ENUM_ORGAO, nullptr, QStringLiteral("cdsFindOrgaoNUM"), QStringLiteral("NUM_ORGAO"), {});
            m_campos->adicionar(ENUM_SETOR, nullptr, QStringLiteral("cdsFindSetorNUM"), QStringLiteral("NUM_SETOR"), {});
            ligarNumeros(ctx, ENUM_ORGAO, EOrg, ENUM_SETOR, ESetor, m_env.context.errorHandler);

            // The bond types only for an operator who holds the three rights.
            bool direitos = true;
            if (m_env.context.gate)
                for (const QString& d : {ui::kRightInsert, ui::kRightEdit, ui::kRightDelete})
                    if (direitos && !m_env.context.gate->checarpermissoes(QString::fromLatin1(kPermissao), d))
                        direitos = false;
            if (direitos)
                ligarListaVinculos(tx, CLBVinculo, ComboBox1);
        },
        m_env.context.errorHandler);
}

TFrmFiltroMovFunc::~TFrmFiltroMovFunc() = default;

data::MessageSink& TFrmFiltroMovFunc::mensagens() { return mensagensDe(m_env, m_sinkPadrao, this); }

int TFrmFiltroMovFunc::movimento() const
{
    const QComboBox* c = m_numerado ? CBBMov2 : CBBMov;
    return movimentoDaLinha(c->currentText(), m_numerado);
}

void TFrmFiltroMovFunc::BTNOK1Click()
{
    const int mov = movimento();
    if (mov == 0) {
        mensagens().show(QStringLiteral("Atenção"), kMsgSemMovimento, data::MessageSink::Icon::Warning);
        return;
    }
    std::vector<VinculoMovimento> vinculos;
    bool selecionou = false;
    ui::runGuarded(
        [&] {
            FiltroMovimentacao f;
            f.escolhas.vinculos = vinculosMarcados(CLBVinculo);
            f.escolhas.matricula = EFunc->text().trimmed();
            f.escolhas.orgao = EOrg->text().trimmed();
            f.escolhas.setor = ESetor->text().trimmed();
            f.escolhas.lotacao = EdtLotacao->text().trimmed();
            f.escolhas.depto = EDepto->text().trimmed();
            f.escolhas.cargo = EdtCargo->text().trimmed();
            f.escolhas.fonte = EFonte->text().trimmed();
            if ((!DEINIADM->vazio() && !DEINIADM->valida()) || (!DEFIMADM->vazio() && !DEFIMADM->valida())) {
                mensagens().show(QStringLiteral("Atenção"), QStringLiteral("Data de admissão inválida."),
                                 data::MessageSink::Icon::Warning);
                return;
            }
            f.admissaoInicio = DEINIADM->data();
            f.admissaoFim = DEFIMADM->data();
            try {
                vinculos = selecionarMovimentacao(m_env.dm->VADIravid, f);
            } catch (const data::FiltroBaseErro& e) {
                mensagens().show(QStringLiteral("Atenção"), e.message(), data::MessageSink::Icon::Warning);
                return;
            }
            selecionou = true;
        },
        m_env.context.errorHandler);
    if (!selecionou)
        return;
    if (vinculos.empty()) {
        mensagens().show(QStringLiteral("Atenção"), QStringLiteral("Essa consulta não retornou nenhum registro."),
                         data::MessageSink::Icon::Information);
        return;
    }
    TFrmMovFunc form(m_env, mov, m_numerado, std::move(vinculos), this);
    if (mostrarMovimento)
        mostrarMovimento(form);
    else
        form.exec();
}

void TFrmFiltroMovFunc::keyPressEvent(QKeyEvent* e)
{
    if (!ui::enterAvanca(e, focusWidget()) || !focusNextChild())
        QDialog::keyPressEvent(e);
}

} // namespace payroll::forms
