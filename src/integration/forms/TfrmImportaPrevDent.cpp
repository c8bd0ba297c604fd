#include "integration/forms/TfrmImportaPrevDent.h"

#include "data/TDm.h"
#include "platform/textfile/Record.h"
#include "ui/MessageBoxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRegularExpressionValidator>

namespace integration::forms {

TfrmImportaPrevDent::TfrmImportaPrevDent(TrocaFormContext contexto, QString raiz, QWidget* parent)
    : ui::TFrmImportacaoBase(parent), m_ctx(std::move(contexto)), m_raiz(std::move(raiz))
{
    setObjectName(QStringLiteral("frmImportaPrevDent"));
    setWindowTitle(QStringLiteral("Importar PrevDent"));
    const ui::ContextoFiltros& f = m_ctx.filtros;
    m_painel = new ui::PainelFiltros(this, ui::pesquisaPadrao(f.pesquisar, f.pesquisas, this, f.sqlEnv), f.errorHandler);
    auto* grade = new QGridLayout;
    const FuncaoGeral::DbCtx dbc = FuncaoGeral::ContextoDe(*f.dm, nullptr, f.sqlEnv);
    m_painel->colocarCampos({ui::campoCadastro(ui::Cadastro::Evento, &Eeve, "Eeve", dbc).titulado("Evento (F2 - Para Pesquisar)")},
                            grade, 0, this, ui::DisposicaoCampos::NomeAoLado);
    LEve = m_painel->nome(Eeve);
    Eeve->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), Eeve));
    cbCompara = new QCheckBox(QStringLiteral("Comparar"), this);
    cbCompara->setObjectName(QStringLiteral("cbCompara"));
    cbCompara->setVisible(false);
    grade->addWidget(cbCompara, 1, 0);
    if (auto* l = qobject_cast<QGridLayout*>(layout()))
        l->addLayout(grade, 3, 0, 1, 3);
    filtroArquivos = QStringLiteral("Todos os arquivos (*)");
}

void TfrmImportaPrevDent::BtnOKClick()
{
    data::MessageSink& msg = *m_ctx.filtros.mensagens;
    const QString arquivo = EArquivo->text().trimmed();
    if (arquivo.isEmpty()) {
        msg.show(data::kAttentionTitle, kMsgInformeArquivo, data::MessageSink::Icon::Warning);
        return;
    }
    ui::runGuarded(
        [&] {
            db::Transaction& tx = m_ctx.filtros.dm->VADIravid;
            std::vector<LinhaPrevDent> linhas;
            const QStringList problemas = lerPrevDent(arquivo, linhas);
            if (!problemas.isEmpty()) {
                msg.show(data::kAppTitle,
                         QStringLiteral("O arquivo não foi importado:\r") + problemas.join(QLatin1Char('\r')),
                         data::MessageSink::Icon::Error);
                return;
            }
            const auto [ano, mes] = competenciaPrevDent(tx);
            EventoPrevDent ev;
            const QString recusa = checarEventoPrevDent(tx, Eeve->text(), ev);
            if (!recusa.isEmpty()) {
                msg.show(data::kAppTitle, recusa, data::MessageSink::Icon::Error);
                return;
            }
            OpcoesPrevDent o;
            o.comparar = cbCompara->isChecked();
            o.usuario = m_ctx.usuario;
            if (!o.comparar && existemLancamentosPrevDent(tx, ev.codigo, ano, mes)) {
                ui::MessageBoxQuestion padrao(this);
                ui::IQuestion* p = m_ctx.filtros.pergunta ? m_ctx.filtros.pergunta : &padrao;
                o.excluirExistentes = p->askYesNo(
                    data::kAttentionTitle,
                    QStringLiteral("Já existe(m) registro(s) do evento ") + ev.nome
                        + QStringLiteral("\r                    cadastrado(s) para essa competência\r"
                                         "                                      Deseja Excluí-los ?"));
            }
            Gprog->setRange(0, std::max<int>(0, int(linhas.size()) - 1));
            const ResultadoPrevDent r =
                importarPrevDent(tx, linhas, ev, ano, mes, o, logPrevDent(m_raiz), [this, &o](int i, int ultimo) {
                    LProg->setText((o.comparar ? QStringLiteral("Analisando dados: Registro ")
                                               : QStringLiteral("Importando dados: Registro "))
                                   + QString::number(i) + QStringLiteral(" de ") + QString::number(ultimo));
                    Gprog->setValue(i);
                    QApplication::processEvents();
                });
            m_comparacao = r.diferencas;
        },
        m_ctx.filtros.errorHandler);
}

} // namespace integration::forms
