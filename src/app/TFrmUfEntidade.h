#pragma once
// The entity's state asked at the first use: a new database ships its
// configuration without a state, which MANAD and the federal and court files
// need and which chooses the state's menus. After the first login of an
// installation without one, the operator picks it here (or later, in the
// configuration form); the choice is written to PARAMS_SYSTEM.UF at once.

#include "data/MessageSink.h"

#include <QDialog>

class QComboBox;
class QPushButton;
class TDm;

namespace app {

inline const QString kMsgUfDepois = QStringLiteral(
    "A UF do Estado da entidade continua em branco. Informe-a em Utilitários > Configurações antes de gerar "
    "o MANAD e os arquivos dos órgãos.");

class TFrmUfEntidade : public QDialog
{
    Q_OBJECT

public:
    TFrmUfEntidade(TDm& dm, data::MessageSink& mensagens, QWidget* parent = nullptr);

    QComboBox* CBBUF = nullptr;
    QPushButton* BTNOK = nullptr;
    QPushButton* BTNDepois = nullptr;

    // The state written (empty until OK saved one).
    const QString& ufGravada() const { return m_uf; }

    // OK: the state chosen, refused without one; written and committed.
    void BTNOKClick();

private:
    TDm& m_dm;
    data::MessageSink& m_mensagens;
    QString m_uf;
};

} // namespace app
