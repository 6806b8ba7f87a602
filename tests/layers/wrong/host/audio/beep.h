// refused: host/audio/ has no row
