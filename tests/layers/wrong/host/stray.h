// refused: host/ has no row
